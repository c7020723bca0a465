UPDATE [table 1]
SET text1 = [update text1 with:]
WHERE text1=[1];