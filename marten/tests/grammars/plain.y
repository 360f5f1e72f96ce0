/* No actions at all: the driver's action switch stays empty. */
%token A B
%%
s : A s B
  | A
  ;
