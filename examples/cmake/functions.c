#include <string.h>

#include "config.h"
#include "functions.h"

/* Counts the vowels of the text. */
F77_INTEGER cvowels(const char *text, int text_size)
{
    F77_INTEGER n = 0;
    for (int i = 0; i < text_size; i++)
        if (text[i] != '\0' && strchr("aeiouAEIOU", text[i]))
            n++;
    return n;
}
