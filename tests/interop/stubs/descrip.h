/* Test-only stand-in for the OpenVMS <descrip.h>: the fixed-length string
   descriptor and the two constants that generated wrappers use, so that
   their vms branch can be compiled here. */
#ifndef STUB_DESCRIP_H
#define STUB_DESCRIP_H

struct dsc$descriptor_s {
    unsigned short dsc$w_length;  /* length of the text */
    unsigned char dsc$b_dtype;    /* data type code */
    unsigned char dsc$b_class;    /* descriptor class code */
    char *dsc$a_pointer;          /* address of the text */
};

#define DSC$K_DTYPE_T 14  /* character text */
#define DSC$K_CLASS_S 1   /* scalar, fixed length */

#endif
