INSERT INTO [table 1] (text1, text2, [date 1])
VALUES ([insert text please:], [another text please:], [what's your dob?]);