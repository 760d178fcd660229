[rec1]
Name=Škola "U lípy"
Memo=poznámka
Time=5.3.2024 7:05:09
Link=1

[REC3]
Name=Hasièi
Link=3
