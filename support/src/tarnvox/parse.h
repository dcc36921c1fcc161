// The prototype grammar's face.
#ifndef PARSE_H
#define PARSE_H

// Reads the whole input, adding every argument to the table and dispatching
// every prototype; 0 after a complete last prototype, 1 when abandoned.
int yyparse();

#endif
