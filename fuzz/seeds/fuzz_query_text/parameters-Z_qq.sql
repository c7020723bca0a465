SELECT *
FROM [table 1]
WHERE ((([Enter the country: Example: 'USA']) Is Null)) OR ([text1]=[Enter the country: Example: 'USA']) AND (([Enter the country: Example: 'USA']) Is Not Null);