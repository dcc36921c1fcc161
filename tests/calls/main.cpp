// C++ calls the Fortran routines of routines.f through the wrappers'
// header, included as the build writes it.
#include <cstdio>

#include "config.h"
#include "wrappers.h"

int main()
{
    char text[9] = "........";
    F77_INTEGER n = 0;
    F77_DOUBLE d = 1.5;
    fill(text, 8, &n, &d);
    std::printf("fill: [%s] %d %.3f\n", text, static_cast<int>(n), d);
    char word[] = "Hello World";
    std::printf("nupper: %d\n", static_cast<int>(nupper(word)));
    return 0;
}
