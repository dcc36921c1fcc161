/* Full prototypes, and the sizes of the C types as text in the program:
   "INFO:tvsizes[" short, int, long, long long, float, double, long double,
   void pointer "]", two digits each. */
static int tv_prototyped(int n, const char *s);

#define TV_D(n) (char)('0' + (int)((n) / 10 % 10)), (char)('0' + (int)((n) % 10))

static const char tv_info[] = {
    'I', 'N', 'F', 'O', ':', 't', 'v', 's', 'i', 'z', 'e', 's', '[',
    TV_D(sizeof(short)), ',', TV_D(sizeof(int)), ',', TV_D(sizeof(long)), ',',
    TV_D(sizeof(long long)), ',', TV_D(sizeof(float)), ',',
    TV_D(sizeof(double)), ',', TV_D(sizeof(long double)), ',',
    TV_D(sizeof(void *)), ']', '\0'
};

static int tv_prototyped(int n, const char *s)
{
    return tv_info[n] + (s != 0);
}

int main(int argc, char **argv)
{
    return tv_prototyped(argc, argv[0]);
}
