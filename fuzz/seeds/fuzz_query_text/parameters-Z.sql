SELECT [table 1].[text1], [a] AS [cicci ccc], [b] AS Espr2, True AS Espr22, [x x:e"" 'così']=4.5555 AS Espr3
FROM [table 1];