INSERT INTO [ab"""xxx] ([col 1], [col 2])
SELECT [var2]&[var1] AS Espr2, [var3]&[var1] AS Espr3
FROM [ab"""xxx];