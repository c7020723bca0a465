TRANSFORM Sum(S.n) AS Total
SELECT S.region
FROM S
GROUP BY S.region
PIVOT S.day;