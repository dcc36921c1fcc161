/* The routines of lapack.proto as Debian's reference LAPACK and BLAS
   (built by gfortran) define them on x86-64 Linux: the external name in lower case with an underscore, every
   argument by address, one size_t length per CHARACTER argument after all
   the other arguments, in their order.  INTEGER and LOGICAL are int,
   DOUBLE PRECISION double.  Forced into the compile of the wrappers, these
   make every call pass the lengths as size_t, and a prototype in
   lapack.proto that disagrees with one of them fails to compile. */
#include <stddef.h>

/* SUBROUTINE DGESV(N, NRHS, A, LDA, IPIV, B, LDB, INFO) */
void dgesv_(int *n, int *nrhs, double *a, int *lda, int *ipiv,
            double *b, int *ldb, int *info);
/* SUBROUTINE DPOTRF(UPLO, N, A, LDA, INFO) */
void dpotrf_(char *uplo, int *n, double *a, int *lda, int *info,
             size_t uplo_len);
/* SUBROUTINE DSYEV(JOBZ, UPLO, N, A, LDA, W, WORK, LWORK, INFO) */
void dsyev_(char *jobz, char *uplo, int *n, double *a, int *lda,
            double *w, double *work, int *lwork, int *info,
            size_t jobz_len, size_t uplo_len);
/* SUBROUTINE DGEMM(TRANSA, TRANSB, M, N, K, ALPHA, A, LDA, B, LDB,
                    BETA, C, LDC) */
void dgemm_(char *transa, char *transb, int *m, int *n, int *k,
            double *alpha, double *a, int *lda, double *b, int *ldb,
            double *beta, double *c, int *ldc,
            size_t transa_len, size_t transb_len);
/* INTEGER FUNCTION IDAMAX(N, DX, INCX) */
int idamax_(int *n, double *dx, int *incx);
/* LOGICAL FUNCTION LSAME(CA, CB) */
int lsame_(char *ca, char *cb, size_t ca_len, size_t cb_len);
