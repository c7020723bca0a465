SELECT T.a, D.n
FROM T INNER JOIN (SELECT k, Count(*) AS n FROM U GROUP BY k) AS D ON T.k = D.k
WHERE T.a In (SELECT a FROM V WHERE V.b = 'it''s; (not) FROM');