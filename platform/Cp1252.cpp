/*
 * Converts between QString and Windows-1252 bytes. Bytes below 0x80 and from 0xA0 up stand for the
 * code point of the same number. Only 0x80..0x9F go through the table, and encoding searches that
 * same table in reverse.
 */
#include "platform/Cp1252.h"

namespace {
// Bytes 0x80..0x9F; 0 marks the five positions the code page leaves undefined.
const char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char16_t charOf(unsigned char b)
{
    if (b < 0x80 || b >= 0xA0)
        return b;
    return kHigh[b - 0x80] ? kHigh[b - 0x80] : char16_t(b);
}

char byteOf(char32_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    // A linear search of the 32 table bytes through charOf, so an undefined byte's own code point
    // encodes back to that byte.
    for (int b = 0x80; b < 0xA0; ++b)
        if (charOf(static_cast<unsigned char>(b)) == u)
            return char(b);
    return '?';
}
}

namespace Cp1252 {

void append(QByteArray &out, const QString &text)
{
    const QString composed = text.normalized(QString::NormalizationForm_C);
    const char16_t *p = reinterpret_cast<const char16_t *>(composed.utf16());
    const qsizetype n = composed.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t u = p[i];
        // A surrogate pair is read as one code point, so a character beyond U+FFFF gives one '?'
        // rather than two.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(p[i + 1]))
            u = QChar::surrogateToUcs4(char16_t(u), p[++i]);
        out += byteOf(u);
    }
}

QString decode(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (const char c : bytes)
        *d++ = QChar(charOf(static_cast<unsigned char>(c)));
    return out;
}

}
