/* iconv for UTF-8 <-> UTF-16LE/BE only, with iconv's error contract: EILSEQ on an invalid sequence, EINVAL
 * on an incomplete one at the end of the input, E2BIG when the output is full. The pointers and counts are
 * advanced past every character converted, so a caller can grow its buffer and go on. */
#include "iconv.h"

#include <errno.h>
#include <string.h>
#include <strings.h>

enum { UTF8 = 1, UTF16LE, UTF16BE };

static int Encoding(const char *name)
{
    if (strcasecmp(name, "UTF-8") == 0 || strcasecmp(name, "UTF8") == 0)
        return UTF8;
    if (strcasecmp(name, "UTF-16LE") == 0)
        return UTF16LE;
    if (strcasecmp(name, "UTF-16BE") == 0)
        return UTF16BE;
    return 0;
}

iconv_t iconv_open(const char *toCode, const char *fromCode)
{
    int to = Encoding(toCode), from = Encoding(fromCode);
    if (!to || !from || (to == UTF8) == (from == UTF8)) {
        errno = EINVAL;
        return (iconv_t)-1;
    }
    return (iconv_t)(size_t)(from * 4 + to);
}

int iconv_close(iconv_t cd)
{
    (void)cd;
    return 0;
}

/* Reads one code point; returns the bytes used, 0 when incomplete, -1 when invalid. */
static int ReadUtf8(const unsigned char *p, size_t n, unsigned long *cp)
{
    int len;
    unsigned long c = p[0], min;
    if (c < 0x80) {
        *cp = c;
        return 1;
    }
    if ((c & 0xE0) == 0xC0) {
        len = 2, c &= 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3, c &= 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4, c &= 0x07, min = 0x10000;
    } else {
        return -1;
    }
    for (int i = 1; i < len; ++i) {
        if ((size_t)i >= n)
            return 0;
        if ((p[i] & 0xC0) != 0x80)
            return -1;
        c = (c << 6) | (p[i] & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return -1;
    *cp = c;
    return len;
}

static unsigned Unit(const unsigned char *p, int big)
{
    return big ? (unsigned)(p[0] << 8 | p[1]) : (unsigned)(p[1] << 8 | p[0]);
}

static int ReadUtf16(const unsigned char *p, size_t n, int big, unsigned long *cp)
{
    if (n < 2)
        return 0;
    unsigned hi = Unit(p, big);
    if (hi < 0xD800 || hi > 0xDFFF) {
        *cp = hi;
        return 2;
    }
    if (hi > 0xDBFF)
        return -1;
    if (n < 4)
        return 0;
    unsigned lo = Unit(p + 2, big);
    if (lo < 0xDC00 || lo > 0xDFFF)
        return -1;
    *cp = 0x10000 + (((unsigned long)(hi - 0xD800) << 10) | (lo - 0xDC00));
    return 4;
}

static int WriteUtf8(unsigned long c, unsigned char *out)
{
    if (c < 0x80) {
        out[0] = (unsigned char)c;
        return 1;
    }
    if (c < 0x800) {
        out[0] = (unsigned char)(0xC0 | c >> 6);
        out[1] = (unsigned char)(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = (unsigned char)(0xE0 | c >> 12);
        out[1] = (unsigned char)(0x80 | (c >> 6 & 0x3F));
        out[2] = (unsigned char)(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = (unsigned char)(0xF0 | c >> 18);
    out[1] = (unsigned char)(0x80 | (c >> 12 & 0x3F));
    out[2] = (unsigned char)(0x80 | (c >> 6 & 0x3F));
    out[3] = (unsigned char)(0x80 | (c & 0x3F));
    return 4;
}

static void PutUnit(unsigned u, int big, unsigned char *out)
{
    out[big ? 0 : 1] = (unsigned char)(u >> 8);
    out[big ? 1 : 0] = (unsigned char)(u & 0xFF);
}

static int WriteUtf16(unsigned long c, int big, unsigned char *out)
{
    if (c < 0x10000) {
        PutUnit((unsigned)c, big, out);
        return 2;
    }
    c -= 0x10000;
    PutUnit((unsigned)(0xD800 + (c >> 10)), big, out);
    PutUnit((unsigned)(0xDC00 + (c & 0x3FF)), big, out + 2);
    return 4;
}

size_t iconv(iconv_t cd, char **in, size_t *inLeft, char **out, size_t *outLeft)
{
    if (in == NULL || *in == NULL)
        return 0; /* no shift state to reset */
    int from = (int)((size_t)cd / 4), to = (int)((size_t)cd % 4);
    while (*inLeft > 0) {
        unsigned long cp = 0;
        const unsigned char *src = (const unsigned char *)*in;
        int used = from == UTF8 ? ReadUtf8(src, *inLeft, &cp) : ReadUtf16(src, *inLeft, from == UTF16BE, &cp);
        if (used <= 0) {
            errno = used == 0 ? EINVAL : EILSEQ;
            return (size_t)-1;
        }
        unsigned char buffer[4];
        int made = to == UTF8 ? WriteUtf8(cp, buffer) : WriteUtf16(cp, to == UTF16BE, buffer);
        if ((size_t)made > *outLeft) {
            errno = E2BIG;
            return (size_t)-1;
        }
        memcpy(*out, buffer, (size_t)made);
        *out += made;
        *outLeft -= (size_t)made;
        *in += used;
        *inLeft -= (size_t)used;
    }
    return 0;
}
