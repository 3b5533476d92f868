#pragma once
// Windows-1252, the "ANSI" code page of the files the program exchanges with Windows programs
// (the CSV export, report files saved by Windows editors).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace Cp1252 {

// The text in Windows-1252, composed first so that a letter typed as base + accent is still one
// byte; a character the code page lacks becomes '?'.
void append(QByteArray &out, const QString &text);

// The bytes read as Windows-1252. The five bytes the code page leaves undefined read as the C1
// control of the same number, as Windows reads them.
QString decode(QByteArrayView bytes);

}
