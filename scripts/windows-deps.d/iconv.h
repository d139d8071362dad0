/* The part of iconv that poppler-cpp uses: conversions between UTF-8, UTF-16LE and UTF-16BE. */
#ifndef HEXIA_ICONV_STANDIN_H
#define HEXIA_ICONV_STANDIN_H
#include <stddef.h>
#ifdef __cplusplus
extern "C" {
#endif
typedef void *iconv_t;
iconv_t iconv_open(const char *toCode, const char *fromCode);
size_t iconv(iconv_t cd, char **in, size_t *inLeft, char **out, size_t *outLeft);
int iconv_close(iconv_t cd);
#ifdef __cplusplus
}
#endif
#endif
