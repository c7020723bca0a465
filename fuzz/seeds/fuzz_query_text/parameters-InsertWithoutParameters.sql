INSERT INTO [table 1] (text1, text2, [date 1])
VALUES ('ciaooooooo', 'ccccccccc', #2001-10-10#);