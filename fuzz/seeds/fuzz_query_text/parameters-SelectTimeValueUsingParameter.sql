PARAMETERS prmTimeValue DateTime;
SELECT TimeValues.ID, TimeValues.TimeValue, TimeValues.Description
FROM TimeValues
WHERE (((TimeValues.TimeValue)=[prmTimeValue]));