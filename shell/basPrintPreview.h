#pragma once
// Printouts: an HTML page written into a window's browser control and shown in its preview.
#include <QString>

class Form;
class MSFlexGrid;
class WebBrowser;

// Grid columns a list window leaves out of its printout: entries from index 1, ended by -1.
extern short gColonneEscluse[101];

void initPrintPreview(WebBrowser *web);
// The heading setting and a subtitle are texts: they print as they are stored.
void printWebTitle(WebBrowser *web);
void printWebSubtitle(WebBrowser *web, const QString &text);
// Markup, written as it is given: a text goes in through formattaPerStampa.
void printString(const QString &text, WebBrowser *web);
void printWebGrid(MSFlexGrid *grid, WebBrowser *web);
void printThisForm(Form *form, WebBrowser *web);
void endPrintPreview(WebBrowser *web);
void goPrintPreview(WebBrowser *web);
// A text as HTML element content that reads back as the text.
QString formattaPerStampa(const QString &text);
