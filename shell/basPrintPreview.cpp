/*
 * Builds a printout as an HTML page inside a browser control, then opens that control's print
 * preview. A caller starts with initPrintPreview, which loads a blank page and writes the head and
 * the opening body tag. Titles, subtitles, raw markup, grids and form fields are then appended
 * with Write. endPrintPreview closes the body and the document, and goPrintPreview then asks for
 * the preview. printThisForm runs that whole order itself for one window's visible fields, and
 * every text placed in a cell passes through formattaPerStampa first.
 */
#include "shell/basPrintPreview.h"
#include "platform/Form.h"
#include "platform/MSFlexGrid.h"
#include "platform/PlatformError.h"
#include "platform/WebBrowser.h"
#include "platform/XPControls.h"
#include "shell/ErrorExit.h"
#include "shell/basGeneralCustom.h"
#include <QAbstractButton>
#include <vector>

// Starts zeroed, so until a caller writes a -1 mark somewhere in indexes 1 to 100, printWebGrid
// raises a subscript error on any grid that has both rows and columns; index 0 is never read.
short gColonneEscluse[101] = {};

namespace {
const QString kModule = QStringLiteral("basPrintPreview");
const QString kHeadingFont = QStringLiteral("<font style=\"font-family: arial ; font-size: 22pt;\">");

// Error 91, raised wherever a browser, grid or form pointer passed in is null.
PlatformError noObject() { return PlatformError(91, QStringLiteral("Object variable or With block variable not set")); }

// Every document access goes through here, so a null control fails before anything is written.
WebBrowser &browser(WebBrowser *web)
{
    if (!web)
        throw noObject();
    return *web;
}

HTMLDocument &document(WebBrowser *web) { return browser(web).Document(); }

// Tries the platform's own controls first, then plain Qt labels and buttons through their widget;
// any other control raises error 438 out of the calling procedure's body.
QString captionOf(Control *c)
{
    if (auto *l = dynamic_cast<XPLabel *>(c))
        return l->Caption();
    if (auto *k = dynamic_cast<XPCheckBox *>(c))
        return k->Caption();
    if (auto *f = dynamic_cast<XPForm *>(c))
        return f->Caption();
    if (auto *l = qobject_cast<QLabel *>(c->widget()))
        return l->text();
    if (auto *b = qobject_cast<QAbstractButton *>(c->widget()))
        return b->text();
    throw PlatformError(438, QStringLiteral("Object doesn't support this property or method"));
}

// Same lookup order as captionOf: the platform text box first, then a Qt line edit underneath.
QString textBoxValue(Control *c)
{
    if (auto *t = dynamic_cast<XPTextBox *>(c))
        return t->Text();
    if (auto *t = qobject_cast<QLineEdit *>(c->widget()))
        return t->text();
    throw PlatformError(438, QStringLiteral("Object doesn't support this property or method"));
}

// A picker with no date prints an empty cell, not its placeholder text; one holding text that is
// no date prints that text, as the window shows it.
QString pickerValue(Control *c)
{
    if (auto *d = dynamic_cast<XPDTPicker *>(c))
        return d->IsEmpty() ? QString() : d->ValueText();
    throw PlatformError(438, QStringLiteral("Object doesn't support this property or method"));
}

// For a plain Qt combo the current text is printed, which on a non-editable combo is the selected
// entry.
QString comboText(Control *c)
{
    if (auto *b = dynamic_cast<XPComboBox *>(c))
        return b->Text();
    if (auto *b = qobject_cast<QComboBox *>(c->widget()))
        return b->currentText();
    throw PlatformError(438, QStringLiteral("Object doesn't support this property or method"));
}

// A Qt button gives 0 or 1, while an XPCheckBox's Value is passed on as it is; printThisForm
// prints any non-zero value as Sì.
int checkValue(Control *c)
{
    if (auto *k = dynamic_cast<XPCheckBox *>(c))
        return k->Value();
    if (auto *k = qobject_cast<QAbstractButton *>(c->widget()))
        return k->isChecked() ? 1 : 0;
    throw PlatformError(438, QStringLiteral("Object doesn't support this property or method"));
}

// The header cells of a field: every control named like the field with "lbl" in place of its
// three-letter prefix (txtNome -> lblNome).
void writeLabelCells(HTMLDocument &doc, const QList<Control *> &controls, const Control *field)
{
    // mid(3) drops the first three characters whatever they are, so cboTipo looks for lblTipo and
    // dtpData for lblData. Each control with that name adds one header cell; if none matches, the
    // value cell stands alone in its row.
    const QString labelName = QStringLiteral("lbl") + field->Name().mid(3);
    for (Control *c : controls)
        if (c->Name() == labelName)
            doc.Write(QStringLiteral("<th>") + formattaPerStampa(captionOf(c)) + QStringLiteral("</th>"));
}
}

// Navigating to about:blank gives an empty document to write into. The style block takes its point
// size from gPrtCSize at this moment, so a size changed later only affects the next printout. The
// body is left open for the writers that follow.
void initPrintPreview(WebBrowser *web)
{
    Procedure p(kModule, QStringLiteral("initPrintPreview"), OwnerKind::Modulo);
    p.run([&] {
        WebBrowser &w = browser(web);
        w.Navigate(QStringLiteral("about:blank"));
        // With gPrtCSize at 7, the th, td and fontDettaglio rules each read font-size: 7pt.
        const QString size = QString::number(gPrtCSize);
        w.Document().Write(
            QStringLiteral("<html><HEAD><STYLE>    ") + QStringLiteral(" table {border-collapse:collapse;}")
            + QStringLiteral(" th {    margin:5px;    padding: 3px;    border:1px solid #336699; ")
            + QStringLiteral("background-color:#336699;    color:#FFFFFF;   font-family: Arial;  font-size: ") + size
            + QStringLiteral("pt;    font-weight:bold; } ")
            + QStringLiteral(" td {    margin:5px;    padding: 3px;    border:1px solid #336699; ")
            + QStringLiteral("background-color:#FFFFFF;    color:#000000;    font-family: Arial; font-size: ") + size
            + QStringLiteral("pt; }        ") + QStringLiteral(" fontDettaglio { font-size: ") + size
            + QStringLiteral("pt;  font-family: Arial; font-color: black; } ")
            + QStringLiteral("</STYLE></HEAD><body>"));
    });
}

void printWebTitle(WebBrowser *web)
{
    Procedure p(kModule, QStringLiteral("printWebTitle"), OwnerKind::Modulo);
    p.run([&] {
        HTMLDocument &doc = document(web);
        // The heading is the INTESTAZ setting, the one the main window's header button edits, and
        // it is escaped like any other text.
        const QString heading = getSetting(QStringLiteral("INTESTAZ"));
        doc.Write(kHeadingFont + formattaPerStampa(heading) + QStringLiteral("</p>"));
    });
}

void printWebSubtitle(WebBrowser *web, const QString &text)
{
    Procedure p(kModule, QStringLiteral("printWebSubtitle"), OwnerKind::Modulo);
    p.run([&] { document(web).Write(kHeadingFont + formattaPerStampa(text) + QStringLiteral("</p>")); });
}

void printString(const QString &text, WebBrowser *web)
{
    Procedure p(kModule, QStringLiteral("printString"), OwnerKind::Modulo);
    p.run([&] { document(web).Write(text); });
}

QString formattaPerStampa(const QString &text)
{
    Procedure p(kModule, QStringLiteral("formattaPerStampa"), OwnerKind::Modulo);
    // result starts empty and is only filled inside the body.
    QString result;
    p.run([&] {
        result = text;
        // "&" first, so that the references written next are not escaped again. Texts go into
        // element content only, where quotes stand for themselves.
        result.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
        // Example: 'a<b & c' becomes 'a&lt;b &amp; c'; replacing '<' before '&' would turn the
        // result into 'a&amp;lt;b …'.
        result.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
        result.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    });
    return result;
}

void printWebGrid(MSFlexGrid *grid, WebBrowser *web)
{
    Procedure p(kModule, QStringLiteral("printWebGrid"), OwnerKind::Modulo);
    p.run([&] {
        // The document is fetched before the grid is checked, so a null browser is reported ahead
        // of a null grid.
        HTMLDocument &doc = document(web);
        if (!grid)
            throw noObject();
        doc.Write(QStringLiteral("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\">"));
        const int rows = grid->Rows();
        const int cols = grid->Cols();
        // Which columns print is fixed for the whole grid; it is settled at the first cell,
        // where a column list without its end mark fails.
        std::vector<bool> keep;
        for (int r = 0; r < rows; ++r) {
            doc.Write(QStringLiteral("<tr>"));
            // With zero rows the column list is never read, and with zero columns keep stays
            // empty. Neither case can raise the subscript error.
            if (keep.empty() && cols > 0) {
                // Example: entries 3, 5 and -1 at indexes 1 to 3 stop end at 3, and columns 3 and
                // 5 are dropped along with any column of width 0.
                int end = 1;
                while (end <= 100 && gColonneEscluse[end] != -1)
                    ++end;
                if (end > 100)
                    throw PlatformError(ErrNo::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
                keep.assign(size_t(cols), true);
                for (int c = 0; c < cols; ++c) {
                    if (grid->ColWidth(c) == 0)
                        keep[size_t(c)] = false;
                    for (int i = 1; i < end; ++i)
                        if (gColonneEscluse[i] == c)
                            keep[size_t(c)] = false;
                }
            }
            // Row 0 prints as header cells and every later row as data cells.
            const QString open = r == 0 ? QStringLiteral("<th>") : QStringLiteral("<td>");
            const QString close = r == 0 ? QStringLiteral("</th>") : QStringLiteral("</td>");
            for (int c = 0; c < cols; ++c)
                if (keep[size_t(c)])
                    doc.Write(open + formattaPerStampa(grid->TextMatrix(r, c)) + close);
            doc.Write(QStringLiteral("</tr>"));
        }
        doc.Write(QStringLiteral("</table>"));
    });
}

void endPrintPreview(WebBrowser *web)
{
    Procedure p(kModule, QStringLiteral("endPrintPreview"), OwnerKind::Modulo);
    p.run([&] {
        HTMLDocument &doc = document(web);
        doc.Write(QStringLiteral("</body></html>"));
        doc.Close();
    });
}

void goPrintPreview(WebBrowser *web)
{
    Procedure p(kModule, QStringLiteral("goPrintPreview"), OwnerKind::Modulo);
    p.run([&] { browser(web).ExecWB(WebBrowser::CmdPrintPreview, WebBrowser::OptDoDefault); });
}

void printThisForm(Form *form, WebBrowser *web)
{
    Procedure p(kModule, QStringLiteral("printThisForm"), OwnerKind::Modulo);
    p.run([&] {
        if (!form)
            throw noObject();
        initPrintPreview(web);
        // Only the payment and customer edit windows get the heading and a subtitle; any other
        // form prints its fields with no title.
        if (form->Name() == QLatin1String("frmEditPagamenti")) {
            printWebTitle(web);
            printWebSubtitle(web, QStringLiteral("Ricevuta di pagamento"));
        } else if (form->Name() == QLatin1String("frmEditAnagrafica")) {
            printWebTitle(web);
            printWebSubtitle(web, QStringLiteral("Scheda del socio"));
        }
        HTMLDocument &doc = document(web);
        doc.Write(QStringLiteral("<table>"));
        // Fields print in the order Controls returns them, one table row per visible control; a
        // visible control of any other kind still adds an empty row.
        const QList<Control *> controls = form->Controls();
        for (Control *c : controls) {
            if (!c->Visible())
                continue;
            doc.Write(QStringLiteral("<tr>"));
            switch (c->Kind()) {
            case ControlKind::TextBox:
                writeLabelCells(doc, controls, c);
                doc.Write(QStringLiteral("<td>") + formattaPerStampa(textBoxValue(c)) + QStringLiteral("</td>"));
                break;
            case ControlKind::DTPicker:
                writeLabelCells(doc, controls, c);
                doc.Write(QStringLiteral("<td>") + formattaPerStampa(pickerValue(c)) + QStringLiteral("</td>"));
                break;
            case ControlKind::ComboBox:
                writeLabelCells(doc, controls, c);
                doc.Write(QStringLiteral("<td>") + formattaPerStampa(comboText(c)) + QStringLiteral("</td>"));
                break;
            case ControlKind::CheckBox:
                // A check box is its own label: its caption fills the header cell and no lbl
                // control is looked up.
                doc.Write(QStringLiteral("<th>") + formattaPerStampa(captionOf(c)) + QStringLiteral("</th>"));
                doc.Write(checkValue(c) == 0 ? QStringLiteral("<td>No</td>") : QStringLiteral("<td>S\u00ec</td>"));
                break;
            default:
                break;
            }
            doc.Write(QStringLiteral("</tr>"));
        }
        doc.Write(QStringLiteral("</table>"));
        endPrintPreview(web);
        goPrintPreview(web);
    });
}
