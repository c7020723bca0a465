SELECT tAbeLLa.[ID], tAbeLLa.[text34], tAbeLLa.[meemo], tAbeLLa.[nI], tAbeLLa.[n7dec], tAbeLLa.[textno], tAbeLLa.[nDecPrec18_scala12], tAbeLLa.[dop], tAbeLLa.[sing]
FROM tAbeLLa
WHERE [ciccia] is null;