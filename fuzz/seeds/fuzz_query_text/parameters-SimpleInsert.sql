INSERT INTO [table 1]
VALUES (1, 'hi are u annoying?', 'I''m a beginner', #2001-10-10#);