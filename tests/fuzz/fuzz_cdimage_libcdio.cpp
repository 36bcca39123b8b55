// libcdio itself in this process, to find the inputs its child process must survive.
#define MELOTRIX_FUZZ_LIBCDIO
#include "fuzz_cdimage.cpp"
