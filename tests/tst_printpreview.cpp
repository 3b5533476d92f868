// The HTML print preview: the page written for a grid and for a dialog, the browser control's
// failures, and the real preview that lays the page out.
#include "platform/PrintLayout.h"
#include "testsupport.h"
#include <QElapsedTimer>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTextDocument>
#include <QTimer>

namespace {
const QString kTail = QStringLiteral("</body></html>");

void excludeColumns(std::initializer_list<short> cols)
{
    int i = 1;
    for (short c : cols)
        gColonneEscluse[i++] = c;
    gColonneEscluse[i] = -1;
}

// The print button's sequence up to the grid.
void printGrid(GridForm &w, const QString &subtitle = QString())
{
    initPrintPreview(&w.web);
    if (!subtitle.isEmpty())
        printWebSubtitle(&w.web, subtitle);
    printWebGrid(&w.grid, &w.web);
}

// Opens the real preview of the page and hands its preview widget to `inspect`, then closes it.
// When another window shows instead, or nothing within a few seconds, that window is closed and
// the result is false: a test never waits for ever.
bool inspectPreview(WebBrowser &web, const std::function<void(QPrintPreviewWidget *)> &inspect)
{
    bool seen = false;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dlg = qobject_cast<QPrintPreviewDialog *>(w);
            if (dlg && dlg->isVisible()) {
                poll.stop();
                seen = true;
                if (auto *preview = dlg->findChild<QPrintPreviewWidget *>())
                    inspect(preview);
                dlg->reject();
                return;
            }
        }
        // Another window in its place (a message box) is closed at once; nothing at all, after
        // a few seconds.
        QWidget *modal = QApplication::activeModalWidget();
        if (modal || clock.elapsed() > 5000) {
            poll.stop();
            if (modal)
                modal->close();
        }
    });
    poll.start();
    DialogScript::disable();
    goPrintPreview(&web);
    DialogScript::enable();
    return seen;
}

// Whether lines give back a text whole, each line's end standing for one blank or falling inside
// a word.
bool givesBack(const QStringList &lines, const QString &text)
{
    qsizetype pos = 0;
    for (const QString &line : lines) {
        if (pos > 0 && text.mid(pos, 1) == QLatin1String(" "))
            ++pos;
        if (QStringView(text).mid(pos, line.size()) != line)
            return false;
        pos += line.size();
    }
    return pos == text.size();
}

// The texts of the laid-out tables' cells whose lines break inside a word; a cell whose lines do
// not give its text back at all is listed as "lost: " and its lines.
QStringList wordsBroken(const PrintLayout &layout)
{
    QStringList broken;
    for (int t = 0; t < PrintLayout::TestSeam::tableCount(layout); ++t)
        for (int r = 0; r < PrintLayout::TestSeam::rowCount(layout, t); ++r)
            for (int c = 0;; ++c) {
                const QStringList lines = PrintLayout::TestSeam::cellLines(layout, t, r, c);
                if (lines.isEmpty())
                    break;
                const QString text = PrintLayout::TestSeam::cellText(layout, t, r, c);
                if (lines.join(QLatin1Char(' ')) != text)
                    broken << (givesBack(lines, text) ? text : "lost: " + lines.join(QLatin1Char('|')));
            }
    return broken;
}

// The printable area of an A4 sheet with the preview's margins, less the band of the sheet's
// number, in the document's pixels.
QSizeF a4Sheet(QPageLayout::Orientation orientation)
{
    const QRectF paper =
        QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter)
            .paintRect(QPageLayout::Inch);
    const qreal dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    return QSizeF(paper.width() * dpi, (paper.height() - 0.25) * dpi);
}

// Every placement of a table's row, sheet by sheet: (sheet, index on it).
QList<QPair<int, int>> placementsOf(const PrintLayout &layout, int table, int row)
{
    QList<QPair<int, int>> out;
    for (int p = 0; p < layout.pageCount(); ++p) {
        const QList<PrintLayout::Placement> placed = PrintLayout::TestSeam::placements(layout, p);
        for (int i = 0; i < placed.size(); ++i)
            if (placed[i].table == table && placed[i].row == row)
                out << qMakePair(p, i);
    }
    return out;
}

// The lines of a cell as the sheets show them, in order.
QStringList printedLines(const PrintLayout &layout, int table, int row, int column)
{
    QStringList lines;
    for (const auto &[page, index] : placementsOf(layout, table, row))
        lines << PrintLayout::TestSeam::shownLines(layout, page, index, column);
    return lines;
}

// A text of `length` letters without a blank.
QString letters(int length)
{
    QString s;
    for (int i = 0; i < length; ++i)
        s += QChar(u'a' + i % 26);
    return s;
}

// The customer list's printed columns, and a row as a shop fills it.
GridForm customerGrid(int rows)
{
    QList<QStringList> cells{QStringLiteral("Tipologia|Cognome / Ragione Sociale|Nome|Indirizzo|CAP|Comune|Provincia|"
                                            "Telefono Casa|Telefono Ufficio|Fax|Cellulare|Codice Fiscale / Partita "
                                            "IVA|E-mail|Sito Web|Note|Data Iscrizione|Data Scadenza Iscrizione|Data "
                                            "Creazione|Data Ultima Modifica")
                                 .split('|')};
    for (int r = 0; r < rows; ++r)
        cells << QStringLiteral("Socio Ordinario|Rossi Mancini|Maria Grazia|Via Giuseppe Garibaldi 123|00100|"
                                "Castelnuovo di Porto|RM|06 1234567|06 7654321|06 555|333 1234567|RSSMRA80A01H501U|"
                                "maria.grazia.rossi@example.com|www.esempio.it|Cliente storico, preferisce essere "
                                "contattata la mattina|2024-01-01 00:00:00|2025-01-01 00:00:00|2024-01-01 10:00:00|"
                                "2024-06-01 11:12:13")
                     .split('|');
    return GridForm(cells);
}

// A dialog with one field of each kind; members go before the form they sit on.
struct TestDialog {
    Form form{QStringLiteral("frmSelectAnagrafica")};
    WebBrowser web{&form, QStringLiteral("web")};
    XPLabel lblNome{&form, QStringLiteral("lblNome"), QStringLiteral("Nome <socio>")};
    XPTextBox txtNome{&form, QStringLiteral("txtNome")};
    XPLabel lblData{&form, QStringLiteral("lblData"), QStringLiteral("Data")};
    XPDTPicker dtpData{&form, QStringLiteral("dtpData")};
    XPLabel lblScadenza{&form, QStringLiteral("lblScadenza"), QStringLiteral("Scadenza")};
    XPDTPicker dtpScadenza{&form, QStringLiteral("dtpScadenza")};
    XPLabel lblTipo{&form, QStringLiteral("lblTipo"), QStringLiteral("Tipo")};
    XPComboBox cboTipo{&form, QStringLiteral("cboTipo")};
    XPCheckBox chkAttivo{&form, QStringLiteral("chkAttivo"), QStringLiteral("Attivo")};
    XPCheckBox chkPagato{&form, QStringLiteral("chkPagato"), QStringLiteral("Pagato")};
    XPLabel lblNote{&form, QStringLiteral("lblNote"), QStringLiteral("Note")};
    XPTextBox txtNote{&form, QStringLiteral("txtNote")};
    XPTextBox txtSenza{&form, QStringLiteral("txtSenza")};
    XPButton cmdOK{&form, QStringLiteral("cmdOK"), QStringLiteral("&OK")};
    XPLabel lblNome2{&form, QStringLiteral("lblNome"), QStringLiteral("Nome (bis)")};
};
} // namespace

class TestPrintPreview : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        DialogScript::reset();
        gPrtCSize = 7;
        excludeColumns({});
    }

    void gridPrintout()
    {
        GridForm w({{"IDFIELD", "Cognome", "Tessera", "Note", "Importo"},
                    {"17", "Rossi & Figli", "A-001", "<b>urgente</b> \"sì\"", "1.234,50 €"},
                    {"18", "", "A-002", "", ""}});
        // The zero-width column and the listed one are left out; the texts (cells, subtitle) are
        // escaped, what printString is given is written as it is.
        w.grid.setColWidth(0, 0);
        excludeColumns({2});
        printGrid(w, "Negozio - Anagrafica <Clienti>");
        printString(QStringLiteral("<b>Totale: 1.234,50 €</b>"), &w.web);
        endPrintPreview(&w.web);
        goPrintPreview(&w.web);
        QCOMPARE(
            w.web.html(),
            kPageHead7 + kHeadingFont + "Negozio - Anagrafica &lt;Clienti&gt;</p>" + kGridTable
                + "<tr><th>Cognome</th><th>Note</th><th>Importo</th></tr>"
                  "<tr><td>Rossi &amp; Figli</td><td>&lt;b&gt;urgente&lt;/b&gt; \"sì\"</td><td>1.234,50 €</td></tr>"
                  "<tr><td></td><td></td><td></td></tr></table><b>Totale: 1.234,50 €</b>"
                + kTail);
        QCOMPARE(w.web.previewCount(), 1);
        QVERIFY(!w.web.documentOpen());

        // What is stored is what prints: references typed as text, a lone ampersand, text that
        // looks like markup, in the heading, the cells and a subtitle.
        TestProgram prog;
        prog.exec("update settings set value = '&lt;Bottega&gt; & C.' where mnemocode = 'INTESTAZ'");
        const QStringList stored{"&amp;", "&lt;", "&#39;", "&", "a & b <c>", "&amp;amp;"};
        GridForm typed({stored, stored});
        excludeColumns({});
        initPrintPreview(&typed.web);
        printWebTitle(&typed.web);
        printWebSubtitle(&typed.web, "&#39;Soci&#39; & <Amici>");
        printWebGrid(&typed.grid, &typed.web);
        endPrintPreview(&typed.web);
        QVERIFY(typed.web.html().contains(kHeadingFont + "&amp;lt;Bottega&amp;gt; &amp; C.</p>" + kHeadingFont
                                          + "&amp;#39;Soci&amp;#39; &amp; &lt;Amici&gt;</p>"));
        const PrintLayout layout(typed.web.html());
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < stored.size(); ++c)
                QCOMPARE(PrintLayout::TestSeam::cellText(layout, 0, r, c), stored[c]);
        QTextDocument shown;
        shown.setHtml(PrintLayout::displayHtml(typed.web.html()));
        QVERIFY2(shown.toPlainText().startsWith("&lt;Bottega&gt; & C.\n&#39;Soci&#39; & <Amici>\n"),
                 qPrintable(shown.toPlainText().left(80)));
        NO_BOXES();
    }

    void columnListAndFontSize()
    {
        // Both listed columns go, and the list stops at its end mark: 2 after it is not read.
        GridForm w({{"Data", "IDFIELD", "Causale"}});
        gColonneEscluse[1] = 1;
        gColonneEscluse[2] = -1;
        gColonneEscluse[3] = 2;
        gPrtCSize = 12;
        printGrid(w);
        endPrintPreview(&w.web);
        QString head12 = kPageHead7;
        head12.replace(QStringLiteral("7pt"), QStringLiteral("12pt"));
        QCOMPARE(w.web.html(), head12 + kGridTable + "<tr><th>Data</th><th>Causale</th></tr></table>" + kTail);
        NO_BOXES();
        // A list without its end mark: the grid's own error exit, and the print button's
        // sequence carries on.
        GridForm a({{"A", ""}, {"", ""}});
        for (int i = 1; i <= 100; ++i)
            gColonneEscluse[i] = 5;
        gPrtCSize = 7;
        printGrid(a);
        endPrintPreview(&a.web);
        goPrintPreview(&a.web);
        QCOMPARE(
            boxLog(),
            QStringList{msg("Error 9 (Subscript out of range) in procedure printWebGrid of Modulo basPrintPreview")});
        QCOMPARE(a.web.html(), kPageHead7 + kGridTable + "<tr>" + kTail);
        QCOMPARE(a.web.previewCount(), 1);
    }

    void browserFailures()
    {
        // Nothing written, or never navigated: the print procedures report the browser's failure
        // through their own exit and return.
        Form form(QStringLiteral("frmTest"));
        WebBrowser web(&form, QStringLiteral("web"));
        goPrintPreview(&web);
        printString(QStringLiteral("x"), nullptr);
        QCOMPARE(prompts().size(), 2);
        QVERIFY(prompts()[0].startsWith(QLatin1String("Error 91 (")));
        QVERIFY(prompts()[0].endsWith(QLatin1String(") in procedure goPrintPreview of Modulo basPrintPreview")));
        QVERIFY(prompts()[1].endsWith(QLatin1String(") in procedure printString of Modulo basPrintPreview")));
        // A closed page takes no more text; a new navigation starts a fresh one.
        web.Navigate(QStringLiteral("about:blank"));
        web.Document().Write(QStringLiteral("<p>uno</p>"));
        web.Document().Close();
        QVERIFY_THROWS_EXCEPTION(PlatformError, web.Document().Write("due"));
        QCOMPARE(web.html(), QStringLiteral("<p>uno</p>"));
        web.Navigate(QStringLiteral("about:blank"));
        QCOMPARE(web.html(), QString());
    }

    void formPrintout()
    {
        TestDialog d;
        d.txtNome.setTextValue(QStringLiteral("Mario <Rossi> & C."));
        d.dtpScadenza.setValue(QDate(2025, 3, 7));
        d.cboTipo.AddItem(QStringLiteral("Ordinario"));
        d.cboTipo.AddItem(QStringLiteral("<b>Socio</b>"));
        d.cboTipo.setListIndex(1);
        d.chkAttivo.setValue(2);
        d.chkPagato.setValue(0);
        d.txtNote.setTextValue(QStringLiteral("invisibile"));
        d.txtNote.setVisible(false);
        d.txtSenza.setTextValue(QStringLiteral("solo valore"));

        printThisForm(&d.form, &d.web);

        const QString empty = QStringLiteral("<tr></tr>");
        const QString expected =
            kPageHead7 + "<table>" + empty // web
            + empty                        // lblNome
            + "<tr><th>Nome &lt;socio&gt;</th><th>Nome (bis)</th><td>Mario &lt;Rossi&gt; &amp; C.</td></tr>" + empty
            + "<tr><th>Data</th><td></td></tr>" + empty + "<tr><th>Scadenza</th><td>07/03/2025</td></tr>" + empty
            + "<tr><th>Tipo</th><td>&lt;b&gt;Socio&lt;/b&gt;</td></tr>" + "<tr><th>Attivo</th><td>Sì</td></tr>"
            + "<tr><th>Pagato</th><td>No</td></tr>" + empty // lblNote; txtNote hidden
            + "<tr><td>solo valore</td></tr>" + empty       // cmdOK
            + empty                                         // lblNome (bis)
            + "</table>" + kTail;
        QCOMPARE(d.web.html(), expected);
        QCOMPARE(d.web.previewCount(), 1);
        NO_BOXES();
    }

    void previewShowsATidiedCopy()
    {
        // For the rich-text engine only: empty rows dropped, a heading's stray "</p>" made a line
        // break, a real paragraph kept. The page kept stays as written (the printout tests
        // compare it after their preview).
        const QString page = kPageHead7 + kHeadingFont + "Negozio</p>" + kHeadingFont
                             + "Elenco</p><table><tr></tr><tr><th>A</th><td>1</td></tr><tr> </tr></table><p>nota</p>"
                             + kTail;
        QCOMPARE(PrintLayout::displayHtml(page),
                 kPageHead7 + kHeadingFont + "Negozio<br>" + kHeadingFont
                     + "Elenco<br><table><tr><th>A</th><td>1</td></tr></table><p>nota</p>" + kTail);
    }

    void widePageOnPaper()
    {
        // The customer list's nineteen columns: wider than a portrait sheet, so landscape, and
        // with a few longer words (a hyphenated town, a web site) still wider than that, so
        // scaled down to it; no word is cut, the page as written stays.
        GridForm wide = customerGrid(3);
        auto longerWords = [](GridForm &list) {
            list.grid.setTextMatrix(1, 5, QStringLiteral("Castelnuovo-di-Porto"));
            list.grid.setTextMatrix(1, 13, QStringLiteral("www.bottegadelborgo.it"));
        };
        longerWords(wide);
        printGrid(wide, "Bottega del Borgo - Anagrafica Clienti");
        endPrintPreview(&wide.web);
        const QString written = wide.web.html();
        QCOMPARE(WebBrowser::TestSeam::orientationFor(written), QPageLayout::Landscape);
        const qreal sheet = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                        QPageLayout::Millimeter)
                                .paintRect(QPageLayout::Inch)
                                .width()
                            * QGuiApplication::primaryScreen()->logicalDotsPerInchY();
        PrintLayout layout(written);
        layout.layOut(sheet, sheet / 2);
        QVERIFY2(layout.scale() > 0.5 && layout.scale() < 1, qPrintable(QString::number(layout.scale())));
        QVERIFY(layout.width() * layout.scale() <= sheet + 0.5);
        QCOMPARE(wordsBroken(layout), QStringList());
        QCOMPARE(PrintLayout::TestSeam::cellText(layout, 0, 1, 0), QStringLiteral("Socio Ordinario"));
        QCOMPARE(wide.web.html(), written);
        // Addresses longer than any column may ask for break inside their cells, whole, and
        // leave the scale as it was.
        GridForm addresses = customerGrid(3);
        longerWords(addresses);
        addresses.grid.setTextMatrix(2, 12,
                                     QStringLiteral("maria.grazia.rossi.mancini@bottegadelborgo-castelnuovo.it"));
        addresses.grid.setTextMatrix(3, 13, QStringLiteral("www.bottegadelborgo-castelnuovodiporto-alimentari.it"));
        printGrid(addresses, "Bottega del Borgo - Anagrafica Clienti");
        endPrintPreview(&addresses.web);
        PrintLayout broken(addresses.web.html());
        broken.layOut(sheet, sheet / 2);
        QCOMPARE(broken.scale(), layout.scale());
        QCOMPARE(wordsBroken(broken), (QStringList{"maria.grazia.rossi.mancini@bottegadelborgo-castelnuovo.it",
                                                   "www.bottegadelborgo-castelnuovodiporto-alimentari.it"}));

        // The customer types' one column stays on a portrait sheet, as it is.
        GridForm narrow({{"Tipologia"}, {"Socio Ordinario"}, {"Sostenitore"}});
        printGrid(narrow, "Norvik - Tipologie anagrafica");
        endPrintPreview(&narrow.web);
        QCOMPARE(WebBrowser::TestSeam::orientationFor(narrow.web.html()), QPageLayout::Portrait);
        PrintLayout types(narrow.web.html());
        types.layOut(sheet / 2, sheet);
        QCOMPARE(types.scale(), 1.0);
        QCOMPARE(wordsBroken(types), QStringList());
        // A customer card with long notes wraps them on a portrait sheet.
        const QString card = kPageHead7 + "<table><tr><th>Cognome</th><td>Rossi</td></tr><tr><th>Note</th><td>"
                             + QStringLiteral("preferisce essere contattata la mattina ").repeated(8)
                             + "</td></tr></table>" + kTail;
        QCOMPARE(WebBrowser::TestSeam::orientationFor(card), QPageLayout::Portrait);
        // A card holding markup (a combo's text) is left whole to the rich-text engine.
        PrintLayout marked(kPageHead7 + "<table><tr><th>Tipo</th><td><b>Socio</b></td></tr></table>" + kTail);
        marked.layOut(sheet / 2, sheet);
        QCOMPARE(PrintLayout::TestSeam::tableCount(marked), 0);
        QCOMPARE(marked.pageCount(), 1);
        QCOMPARE(PrintLayout::TestSeam::placements(marked, 0).size(), 1);
        NO_BOXES();
    }

    void longWordsBreakInsideTheirCells()
    {
        // A list of 150 customers as a shop has them prints at full size on landscape sheets.
        const QSizeF sheet = a4Sheet(QPageLayout::Landscape);
        auto shopList = [](GridForm &list) {
            for (int r = 1; r <= 150; ++r) {
                list.grid.setTextMatrix(r, 12, QStringLiteral("m.rossi@example.it"));
                for (int c : {8, 9, 13})
                    list.grid.setTextMatrix(r, c, QString());
            }
        };
        auto laidOut = [&](GridForm &list, const QString &heading = QString()) {
            printGrid(list, heading.isEmpty() ? QStringLiteral("Bottega del Borgo - Anagrafica Clienti") : heading);
            endPrintPreview(&list.web);
            auto layout = std::make_unique<PrintLayout>(list.web.html());
            layout->layOut(sheet.width(), sheet.height());
            return layout;
        };
        GridForm plain = customerGrid(150);
        shopList(plain);
        const auto ordinary = laidOut(plain);
        QCOMPARE(ordinary->scale(), 1.0);

        // One customer's note of 2,000 letters without a blank keeps that size: it breaks inside
        // its cell, and its lines give it back whole.
        const QString note = letters(2000);
        GridForm noted = customerGrid(150);
        shopList(noted);
        noted.grid.setTextMatrix(75, 14, note);
        const auto withNote = laidOut(noted);
        QCOMPARE(WebBrowser::TestSeam::orientationFor(noted.web.html()), QPageLayout::Landscape);
        QCOMPARE(withNote->scale(), 1.0);
        QCOMPARE(printedLines(*withNote, 0, 75, 14).join(QString()), note);
        QCOMPARE(wordsBroken(*withNote), QStringList{note});
        // On a customer's card it stays on a portrait sheet.
        const QString card = kPageHead7 + "<table><tr><th>Cognome</th><td>Rossi</td></tr><tr><th>Note</th><td>" + note
                             + "</td></tr></table>" + kTail;
        QCOMPARE(WebBrowser::TestSeam::orientationFor(card), QPageLayout::Portrait);
        PrintLayout onCard(card);
        onCard.layOut(a4Sheet(QPageLayout::Portrait).width(), a4Sheet(QPageLayout::Portrait).height());
        QCOMPARE(onCard.scale(), 1.0);
        QCOMPARE(printedLines(onCard, 0, 1, 1).join(QString()), note);

        // A note holding a web address of 134 characters.
        const QString address = QStringLiteral("https://www.bottegadelborgo-castelnuovodiporto.it/") + letters(83);
        GridForm linked = customerGrid(150);
        shopList(linked);
        linked.grid.setTextMatrix(20, 14, QStringLiteral("Ordine in attesa, vedi ") + address);
        const auto withAddress = laidOut(linked);
        QCOMPARE(withAddress->scale(), 1.0);
        QCOMPARE(wordsBroken(*withAddress), QStringList{QStringLiteral("Ordine in attesa, vedi ") + address});

        // A heading of 5,000 letters wraps over its lines, wherever it must.
        GridForm headed = customerGrid(150);
        shopList(headed);
        const auto withHeading = laidOut(headed, letters(5000));
        QCOMPARE(withHeading->scale(), 1.0);
        QCOMPARE(withHeading->width(), sheet.width());
        const QList<PrintLayout::Placement> first = PrintLayout::TestSeam::placements(*withHeading, 0);
        QCOMPARE(first.size(), 1);
        QCOMPARE(first[0].table, -1);
        QVERIFY(first[0].rect.bottom() <= withHeading->sheetHeight() + 0.01);
        QVERIFY(placementsOf(*withHeading, 0, 0).first().first > 1);
        QCOMPARE(placementsOf(*withHeading, 0, 150).size(), 1);

        // A word is broken between the characters it shows: never inside a surrogate pair nor
        // before an accent written as a mark of its own.
        const QString marked = QStringLiteral("e\u0301\U0001F600").repeated(400);
        GridForm narrow({{"Nota"}, {marked}});
        printGrid(narrow);
        endPrintPreview(&narrow.web);
        PrintLayout shown(narrow.web.html());
        shown.layOut(200, 10000);
        const QStringList lines = PrintLayout::TestSeam::cellLines(shown, 0, 1, 0);
        QVERIFY2(lines.size() > 5, qPrintable(QString::number(lines.size())));
        QCOMPARE(lines.join(QString()), marked);
        for (const QString &line : lines)
            QVERIFY2(line.startsWith(QLatin1Char('e')) || line.startsWith(QChar::highSurrogate(0x1F600)),
                     qPrintable(line.left(3)));
        NO_BOXES();
    }

    void longListOnSheets()
    {
        // The customer list over many landscape sheets, rows of differing heights, the total
        // line after it: every sheet starts with the heading row, no row runs past a sheet's
        // foot, each row is printed once and in order, the subtitle first and the total last.
        GridForm list = customerGrid(150);
        for (int r = 1; r <= 150; r += 7)
            list.grid.setTextMatrix(r, 14,
                                    QStringLiteral("Chiamare dopo le diciotto, mai di domenica. ").repeated(r % 5));
        list.grid.setTextMatrix(3, 1, QStringLiteral(" <Rossi>  &  Figli\n"));
        printGrid(list, "Bottega del Borgo - Anagrafica Clienti");
        printString(QStringLiteral("<b>Totale: 1.234,50 €</b>"), &list.web);
        endPrintPreview(&list.web);
        const QRectF paper = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                         QPageLayout::Millimeter)
                                 .paintRect(QPageLayout::Inch);
        const qreal dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
        PrintLayout layout(list.web.html());
        layout.layOut(paper.width() * dpi, (paper.height() - 0.25) * dpi);
        QVERIFY2(layout.pageCount() > 5, qPrintable(QString::number(layout.pageCount())));
        QCOMPARE(PrintLayout::TestSeam::headingRows(layout, 0), 1);
        QCOMPARE(PrintLayout::TestSeam::cellText(layout, 0, 3, 1), QStringLiteral("<Rossi> & Figli"));
        int next = 1;
        for (int p = 0; p < layout.pageCount(); ++p) {
            const QList<PrintLayout::Placement> placed = PrintLayout::TestSeam::placements(layout, p);
            const auto heading = std::find_if(placed.begin(), placed.end(), [](auto &x) { return x.table == 0; });
            QVERIFY2(heading != placed.end() && heading->row == 0, qPrintable(QStringLiteral("sheet %1").arg(p + 1)));
            for (const PrintLayout::Placement &x : placed) {
                QVERIFY2(x.rect.top() >= 0 && x.rect.bottom() <= layout.sheetHeight() + 0.01,
                         qPrintable(QStringLiteral("sheet %1, row %2").arg(p + 1).arg(x.row)));
                if (x.table == 0 && x.row > 0)
                    QCOMPARE(x.row, next++);
            }
        }
        QCOMPARE(next, 151);
        QCOMPARE(PrintLayout::TestSeam::placements(layout, 0).first().table, -1);
        const QList<PrintLayout::Placement> last = PrintLayout::TestSeam::placements(layout, layout.pageCount() - 1);
        QCOMPARE(last.last().table, -1);
        QVERIFY(last.last().rect.top() >= last[last.size() - 2].rect.bottom() - 1);

        // On paper: a later sheet's heading band is painted in the heading's blue.
        QImage sheet(QSize(int(layout.width()), int(layout.sheetHeight())), QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        layout.paintPage(&painter, layout.pageCount() / 2);
        painter.end();
        const QRect band = PrintLayout::TestSeam::placements(layout, layout.pageCount() / 2)
                               .first()
                               .rect.toRect()
                               .adjusted(2, 2, -2, -2);
        int blue = 0;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x)
                blue += sheet.pixel(x, y) == qRgb(0x33, 0x66, 0x99);
        QVERIFY2(blue > band.width() * band.height() / 2, qPrintable(QString::number(blue)));
        NO_BOXES();
    }

    void sheetBreaks()
    {
        // A heading is never left alone at a sheet's foot: with room for the subtitle and the
        // heading but not the first row, the table starts on the next sheet.
        GridForm w({{"Cliente", "Causale"}, {"Rossi Mario", "Rinnovo"}, {"Verdi Anna", "Quota"}});
        printGrid(w, "Negozio - Pagamenti");
        endPrintPreview(&w.web);
        PrintLayout layout(w.web.html());
        layout.layOut(600, 10000);
        const QList<PrintLayout::Placement> tall = PrintLayout::TestSeam::placements(layout, 0);
        QCOMPARE(tall.size(), 4);
        layout.layOut(600, tall[2].rect.top() + tall[2].rect.height() / 2);
        QCOMPARE(layout.pageCount(), 2);
        QCOMPARE(PrintLayout::TestSeam::placements(layout, 0).size(), 1);
        QCOMPARE(PrintLayout::TestSeam::placements(layout, 0)[0].table, -1);
        QCOMPARE(PrintLayout::TestSeam::placements(layout, 1)[0].row, 0);
        QCOMPARE(PrintLayout::TestSeam::placements(layout, 1)[1].row, 1);

        // A row taller than a sheet goes on over as many sheets as it needs, each part at the
        // top of its sheet under the heading again, every line of it printed once; the rows
        // after it go on whole. Nothing runs past a sheet's foot.
        GridForm notes({{"Cliente", "Note"},
                        {"Rossi", QStringLiteral("nota ").repeated(400)},
                        {"Verdi", "breve"},
                        {"Bianchi", "breve"}});
        printGrid(notes);
        endPrintPreview(&notes.web);
        PrintLayout tallRow(notes.web.html());
        tallRow.layOut(300, 200);
        auto withinSheets = [](const PrintLayout &l) {
            for (int p = 0; p < l.pageCount(); ++p)
                for (const PrintLayout::Placement &x : PrintLayout::TestSeam::placements(l, p))
                    if (x.rect.bottom() > l.sheetHeight() + 0.01)
                        return false;
            return true;
        };
        QVERIFY(withinSheets(tallRow));
        const QList<QPair<int, int>> parts = placementsOf(tallRow, 0, 1);
        QVERIFY2(parts.size() > 2, qPrintable(QString::number(parts.size())));
        for (int k = 0; k < parts.size(); ++k) {
            const QList<PrintLayout::Placement> placed = PrintLayout::TestSeam::placements(tallRow, parts[k].first);
            QCOMPARE(placed[parts[k].second].part, k);
            QCOMPARE(parts[k].first, parts[0].first + k);
            QCOMPARE(parts[k].second, 1);
            QCOMPARE(placed[0].row, 0);
        }
        QCOMPARE(printedLines(tallRow, 0, 1, 1), PrintLayout::TestSeam::cellLines(tallRow, 0, 1, 1));
        QCOMPARE(printedLines(tallRow, 0, 1, 0), QStringList{"Rossi"});
        QCOMPARE(tallRow.pageCount(), parts.last().first + 1);
        const QList<PrintLayout::Placement> after = PrintLayout::TestSeam::placements(tallRow, parts.last().first);
        QCOMPARE(after.size(), 4);
        QCOMPARE(after[2].row, 2);
        QCOMPARE(after[3].row, 3);
        QCOMPARE(after[3].part, 0);
        // It starts where the row before it ends, not on a sheet of its own.
        GridForm second({{"Cliente", "Note"}, {"Verdi", "breve"}, {"Rossi", QStringLiteral("nota ").repeated(400)}});
        printGrid(second);
        endPrintPreview(&second.web);
        PrintLayout startsHere(second.web.html());
        startsHere.layOut(300, 200);
        QCOMPARE(placementsOf(startsHere, 0, 2).first(), qMakePair(0, 2));
        QCOMPARE(printedLines(startsHere, 0, 2, 1), PrintLayout::TestSeam::cellLines(startsHere, 0, 2, 1));
        // So does a card's long word, without a heading to repeat.
        const QString word = letters(3000);
        PrintLayout longCard(kPageHead7 + "<table><tr><th>Cognome</th><td>Rossi</td></tr><tr><th>Note</th><td>" + word
                             + "</td></tr></table>" + kTail);
        longCard.layOut(300, 200);
        QVERIFY(withinSheets(longCard));
        QVERIFY(placementsOf(longCard, 0, 1).size() > 2);
        QCOMPARE(printedLines(longCard, 0, 1, 1).join(QString()), word);
        QCOMPARE(printedLines(longCard, 0, 1, 0), QStringList{"Note"});
        // A card of labels and values has no heading to repeat.
        PrintLayout card(kPageHead7 + "<table>" + QStringLiteral("<tr><th>Voce</th><td>valore</td></tr>").repeated(60)
                         + "</table>" + kTail);
        card.layOut(300, 200);
        QCOMPARE(PrintLayout::TestSeam::headingRows(card, 0), 0);
        int rows = 0;
        for (int p = 0; p < card.pageCount(); ++p)
            rows += PrintLayout::TestSeam::placements(card, p).size();
        QCOMPARE(rows, 60);

        // Text longer than a sheet goes on to the next one at the foot of a whole line: each
        // sheet but the last ends short of its foot, and nothing is left out.
        PrintLayout text(kPageHead7 + QStringLiteral("<p>Riga di testo</p>").repeated(80) + kTail);
        text.layOut(300, 205);
        QVERIFY(text.pageCount() > 3);
        qreal shown = 0;
        for (int p = 0; p < text.pageCount(); ++p) {
            const QList<PrintLayout::Placement> placed = PrintLayout::TestSeam::placements(text, p);
            QCOMPARE(placed.size(), 1);
            QVERIFY(placed[0].rect.bottom() <= text.sheetHeight() + 0.01);
            if (p + 1 < text.pageCount())
                QVERIFY2(placed[0].rect.bottom() < text.sheetHeight() - 1, qPrintable(QString::number(p)));
            shown += placed[0].rect.height();
        }
        QVERIFY(shown > 80 * 10);
    }

    void realPreviewRendersPage()
    {
        // A long narrow page: several portrait sheets.
        Form form(QStringLiteral("frmTest"));
        WebBrowser web(&form, QStringLiteral("web"));
        initPrintPreview(&web);
        printWebSubtitle(&web, QStringLiteral("Anteprima"));
        for (int r = 0; r < 200; ++r)
            printString(QStringLiteral("<table><tr><th>Riga</th><td>%1</td></tr></table>").arg(r), &web);
        endPrintPreview(&web);
        int pages = -1;
        QPageLayout::Orientation orientation = QPageLayout::Landscape;
        QVERIFY2(inspectPreview(web,
                                [&](QPrintPreviewWidget *w) {
                                    pages = w->pageCount();
                                    orientation = w->orientation();
                                }),
                 "no print preview appeared");
        QVERIFY2(pages > 1, "the preview must lay the page out on several A4 sheets");
        QCOMPARE(orientation, QPageLayout::Portrait);

        // A wide list goes on landscape sheets.
        GridForm wide = customerGrid(60);
        printGrid(wide);
        endPrintPreview(&wide.web);
        QVERIFY(inspectPreview(wide.web, [&](QPrintPreviewWidget *w) { orientation = w->orientation(); }));
        QCOMPARE(orientation, QPageLayout::Landscape);
    }
};

QTEST_MAIN(TestPrintPreview)
#include "tst_printpreview.moc"
