/* The C function of functions.c, as the library defines it. */
F77_INTEGER cvowels(const char *text, int text_size);
