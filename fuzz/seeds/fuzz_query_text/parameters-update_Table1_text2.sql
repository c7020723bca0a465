UPDATE [table 1]
SET text1 = [update text2 with:]
WHERE text1=[1] and [2]=[2];