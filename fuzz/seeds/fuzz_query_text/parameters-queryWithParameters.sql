PARAMETERS a DateTime, [b "] Text(255);
SELECT [table 1].[text1], [a] Is Null AS Espr1, [b "] Is Null AS Espr2, True AS Espr22
FROM [table 1];