[rec0]
Name=nula
[rec999]
Name= "v uvozovkách" 
[rec1000]
Name=mimo
[rec2]
Link=7
[rec2]
Name=druhý
