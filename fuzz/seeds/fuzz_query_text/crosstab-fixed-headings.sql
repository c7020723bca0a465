TRANSFORM First(T.v) AS f
SELECT T.a, T.b
FROM T
GROUP BY T.a, T.b
ORDER BY T.b DESC
PIVOT Format(T.d,"mmm") In ("Jan","Feb","Mar");