/*
 * Supports the program's tests. Each TestProgram resets the shell's shared state, points the
 * program at its own folder, and builds the database from the schema file, optionally running the
 * start-up upgrade. Its destructor closes every window and fails the test if a scripted box met
 * the wrong window. Helpers reach the database file through SQLite on connections of their own,
 * trace the program's own write statements, and read the scripted boxes back as comparable
 * strings. Others type keys, pick list entries, click grid cells and check how date fields behave
 * when left or cancelled.
 */
#include "testsupport.h"
#include "app/Windows.h"
#include "payments/frmPagamenti.h"
#include "platform/FileCopy.h"
#include "platform/SqliteDb.h"
#include "shell/EditDialog.h"
#include "shell/FilterDialog.h"
#include "shell/basAggiornamentiDatabase.h"
#include "shell/frmMain.h"
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <sqlite3.h>
#include <stdexcept>

// No test may ever wait on a real box.
static void scriptTheBoxes() { DialogScript::enable(); }
// Runs when the application object is built, so boxes are scripted before any test function
// starts.
Q_COREAPP_STARTUP_FUNCTION(scriptTheBoxes)
// The windows opened by name are the program's own.
Q_COREAPP_STARTUP_FUNCTION(registerWindows)

const QString kPageHead7 =
    QStringLiteral("<html><HEAD><STYLE>     table {border-collapse:collapse;} th {    margin:5px;    padding: 3px;    "
                   "border:1px solid #336699; background-color:#336699;    color:#FFFFFF;   font-family: Arial;  "
                   "font-size: 7pt;    font-weight:bold; }  td {    margin:5px;    padding: 3px;    border:1px solid "
                   "#336699; background-color:#FFFFFF;    color:#000000;    font-family: Arial; font-size: 7pt; }"
                   "         fontDettaglio { font-size: 7pt;  font-family: Arial; font-color: black; } "
                   "</STYLE></HEAD><body>");
// Together with kPageHead7, these match what initPrintPreview writes with gPrtCSize at 7, what the
// title writers open with, and printWebGrid's table tag, so tests can build expected pages.
const QString kHeadingFont = QStringLiteral("<font style=\"font-family: arial ; font-size: 22pt;\">");
const QString kGridTable = QStringLiteral("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\">");

// Each call opens a connection of its own, so statements land in the file whether or not the
// program has it open. The error message is copied before sqlite3_free, and the connection is
// closed before any throw.
void TestProgram::exec(const QString &dbPath, const QString &sql)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK)
        throw std::runtime_error("cannot open test database");
    char *err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    const std::string message = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error("test SQL failed: " + message);
}

// Opens read-only and returns the first column of the first row as text; no row, a NULL value or a
// statement that fails to prepare all give an empty string.
QString TestProgram::scalar(const QString &sql) const
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(dbPath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    QString out;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW) {
        if (const unsigned char *t = sqlite3_column_text(st, 0))
            out = QString::fromUtf8(reinterpret_cast<const char *>(t));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

QString TestProgram::setting(const QString &code) const
{
    return scalar(QStringLiteral("select value from settings where mnemocode = ") + sqlText(code));
}

void TestProgram::addType(qint64 id, const QString &name) const
{
    exec(QStringLiteral("insert into TipologiaPersone (TIPOLOGIAID, Tipologia) values (%1, %2)")
             .arg(id)
             .arg(sqlText(name)));
}

// QVariantMap keeps its keys sorted and iterates values in the same order, so column names and
// values line up. Example: id 7, Rossi and {Nome: Anna} give columns ANAGRAFICAID, Cognome, Nome,
// TIPOLOGIAID with values 7, 'Rossi', 'Anna', 1.
void TestProgram::addCustomer(qint64 id, const QString &cognome, const QVariantMap &more) const
{
    QVariantMap values = more;
    values.insert(QStringLiteral("ANAGRAFICAID"), id);
    values.insert(QStringLiteral("Cognome"), cognome);
    if (!values.contains(QStringLiteral("TIPOLOGIAID")))
        values.insert(QStringLiteral("TIPOLOGIAID"), 1);
    QStringList texts;
    for (const QVariant &v : std::as_const(values)) {
        // Null or invalid variants become NULL and strings are quoted; anything else goes in
        // unquoted as its toString form.
        if (v.isNull() || !v.isValid())
            texts << QStringLiteral("NULL");
        else if (v.typeId() == QMetaType::QString)
            texts << sqlText(v.toString());
        else
            texts << v.toString();
    }
    exec(QStringLiteral("insert into Anagrafica (%1) values (%2)").arg(values.keys().join(','), texts.join(',')));
}

QString sqlText(const QString &s)
{
    // A null QString gives NULL while an empty one gives ''; O'Neil becomes 'O''Neil'.
    return s.isNull()
               ? QStringLiteral("NULL")
               : QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

QStringList prompts()
{
    QStringList out;
    for (const auto &b : DialogScript::boxes())
        out << b.prompt;
    return out;
}

QString msg(const QString &prompt, int buttons, const QString &title)
{
    // Joins prompt, buttons and title with bars, one string per box, so a whole sequence compares
    // with a single QCOMPARE.
    return QStringLiteral("msg:%1|%2|%3").arg(prompt).arg(buttons).arg(title);
}

QStringList boxLog()
{
    QStringList out;
    // Save boxes log their default text, plain ones their prompt, and input boxes their prompt and
    // default; every other kind is written as msg.
    for (const auto &b : DialogScript::boxes()) {
        switch (b.kind) {
        case DialogScript::Box::Save:
            out << QStringLiteral("save:") + b.defaultText;
            break;
        case DialogScript::Box::Plain:
            out << QStringLiteral("plain:") + b.prompt;
            break;
        case DialogScript::Box::Input:
            out << QStringLiteral("input:") + b.prompt + QLatin1Char('|') + b.defaultText;
            break;
        default:
            out << msg(b.prompt, b.buttons, b.title);
            break;
        }
    }
    return out;
}

void typeKeys(QWidget *w, const QString &text)
{
    // Characters below 128 go through keyClick and get real key codes; any other character, such
    // as è, is sent as text with Key_unknown.
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void typeInto(QLineEdit *box, const QString &text)
{
    // Selecting all and deleting first makes the typed text replace the field's content instead of
    // joining it.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    typeKeys(box, text);
}

void choose(XPComboBox *combo, const QString &text)
{
    const int i = combo->findText(text);
    // A missing entry fails the test with the text as its message and returns before the selection
    // changes.
    QVERIFY2(i >= 0, qPrintable(text));
    combo->setListIndex(i);
}

void clickOk(EditDialog *d)
{
    // The log is emptied first, so boxLog afterwards shows only what the click caused.
    DialogScript::boxes().clear();
    QTest::mouseClick(d->cmdOK, Qt::LeftButton);
}

void refusedWith(EditDialog *d, const QString &message)
{
    clickOk(d);
    QCOMPARE(boxLog(), QStringList{msg(message)});
    QVERIFY(d->isLoaded());
}

// Checks that an impossible date is told each time focus tries to leave the picker, and never when
// focus only comes back to it.
void dateToldOnLeavingOnly(EditDialog *d, XPDTPicker *picker, const QString &message)
{
    picker->setFocus();
    typeInto(picker, "31/02/2024");
    XPComboBox *list = d->findChild<XPComboBox *>();
    const QList<QPair<const char *, std::function<void()>>> ways = {
        {"Tab", [&] { QTest::keyClick(picker, Qt::Key_Tab); }},
        {"click on Ok", [&] { QTest::mouseClick(d->cmdOK, Qt::LeftButton); }},
        {"click on a list", [&] { QTest::mouseClick(list, Qt::LeftButton); }},
        {"Alt+O", [&] { QTest::keyClick(picker, Qt::Key_O, Qt::AltModifier); }},
        {"Alt+T", [&] { QTest::keyClick(picker, Qt::Key_T, Qt::AltModifier); }},
    };
    // Each way of leaving starts from an empty log and must give exactly one box with the message,
    // leaving focus, text and buttons as they were.
    for (const auto &[how, leave] : ways) {
        DialogScript::boxes().clear();
        leave();
        QCoreApplication::processEvents();
        QVERIFY2(boxLog() == QStringList{msg(message)}, qPrintable(how + (": " + boxLog().join('|'))));
        // An access key would have pressed its button a moment later.
        QVERIFY2(QApplication::focusWidget() == picker && !d->cmdOK->isDown() && !d->cmdPrint->isDown()
                     && !list->view()->isVisible(),
                 how);
        QCOMPARE(picker->text(), QStringLiteral("31/02/2024"));
    }
    QVERIFY(d->isLoaded());
    // No way of leaving may have printed, so the preview counter stays at zero.
    QCOMPARE(d->web->previewCount(), 0);

    DialogScript::boxes().clear();
    // Moving activation to another window is not leaving the date, so no box may come of it.
    QWidget other;
    auto *field = new QLineEdit(&other);
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
    NO_BOXES();
    // A click on Ok from behind that window leaves the date all the same.
    QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    QCOMPARE(boxLog(), QStringList{msg(message)});
    QVERIFY(!d->cmdOK->isDown());
    DialogScript::boxes().clear();
    // Back in the dialog, focus must return to the picker.
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(picker));
    // Opening the calendar and closing it with Esc is not leaving either.
    QTest::mouseClick(picker->dropButton(), Qt::LeftButton);
    QCalendarWidget *calendar = picker->calendarWidget();
    QVERIFY(calendar->isVisible());
    QWidget *keys = QApplication::focusWidget();
    // Esc goes to whichever widget inside the calendar holds focus, or to the calendar itself when
    // focus is elsewhere.
    QTest::keyClick(keys && calendar->isAncestorOf(keys) ? keys : calendar, Qt::Key_Escape);
    QVERIFY(!calendar->isVisible());
    // The headless platform activates the calendar's window too, after it has closed.
    QCoreApplication::processEvents();
    d->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(d));
    NO_BOXES();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(picker));
}

void annullaChecksNothing(const std::function<QPair<EditDialog *, XPDTPicker *>()> &open)
{
    for (const char *how : {"click", "Alt+N", "Esc"}) {
        // Each of the three ways gets a fresh dialog from the callback, since the previous one has
        // been closed.
        const auto [dialog, picker] = open();
        // QPointer turns null if the dialog is deleted, so the wait below accepts either deletion
        // or an unload.
        const QPointer<EditDialog> d = dialog;
        picker->setFocus();
        typeInto(picker, "31/02/2024");
        DialogScript::boxes().clear();
        if (how == QLatin1String("click"))
            QTest::mouseClick(d->cmdCancel, Qt::LeftButton);
        else
            QTest::keyClick(picker, how == QLatin1String("Esc") ? Qt::Key_Escape : Qt::Key_N,
                            how == QLatin1String("Esc") ? Qt::NoModifier : Qt::AltModifier);
        QTRY_VERIFY2(!d || !d->isLoaded(), how);
        NO_BOXES();
    }
}

void closeAllForms()
{
    // Newest first: a dialog goes before the list that opened it, the main window last.
    const QList<Form *> forms = defaultInstances();
    for (auto it = forms.crbegin(); it != forms.crend(); ++it) {
        if (!defaultInstances().contains(*it))
            continue; // released meanwhile by the unload of another window
        // A loaded form goes through Unload so its own unload code runs; one never loaded is
        // simply deleted.
        if ((*it)->isLoaded())
            (*it)->Unload();
        else
            delete *it;
    }
    // Flushes pending deleteLater calls now, so no window outlives the test into the next one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList column(const MSFlexGrid *g, int col)
{
    QStringList out;
    // Starts at row 1, leaving out the header row.
    for (int r = 1; r < g->Rows(); ++r)
        out << g->TextMatrix(r, col);
    return out;
}

QStringList gridRow(const MSFlexGrid *g, int row)
{
    QStringList out;
    for (int c = 0; c < g->Cols(); ++c)
        out << g->TextMatrix(row, c);
    return out;
}

void clickRow(MSFlexGrid *g, int row, int col)
{
    MSFlexGrid::TestSeam::mouseDown(*g, row, col);
    MSFlexGrid::TestSeam::mouseUp(*g, row, col);
}

void doubleClickCell(MSFlexGrid *g, int row, int col)
{
    MSFlexGrid::TestSeam::mouseDown(*g, row, col);
    // A double click is sent as a press followed by the double-click, with no release between
    // them.
    MSFlexGrid::TestSeam::dblClick(*g, row, col);
}

GridForm::GridForm(const QList<QStringList> &rows)
{
    // The column count comes from the first row. An empty list gives a 0-by-0 grid, and shorter
    // rows leave their last cells untouched.
    grid.setRows(rows.size());
    grid.setCols(rows.value(0).size());
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            grid.setTextMatrix(r, c, rows[r][c]);
}

QStringList &writes()
{
    // One list for the whole test run; recordWrites empties it at each start.
    static QStringList list;
    return list;
}

// For SQLITE_TRACE_STMT the last argument is the statement's SQL text without its bound values.
// Only text starting with INSERT, UPDATE or DELETE, in any case, is kept, so selects and
// statements with leading spaces are not recorded.
static int onStatement(unsigned, void *, void *, void *sql)
{
    const QString text = QString::fromUtf8(static_cast<const char *>(sql));
    for (const char *verb : {"INSERT", "UPDATE", "DELETE"})
        if (text.startsWith(QLatin1String(verb), Qt::CaseInsensitive))
            writes() << text;
    return 0;
}

void recordWrites()
{
    // OpenDb runs first so gSqliteDb holds a connection to hook; statements on that connection are
    // recorded from here on.
    OpenDb();
    writes().clear();
    sqlite3_trace_v2(gSqliteDb->handle(), SQLITE_TRACE_STMT, onStatement, nullptr);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // An unreadable or absent file reads as the marker <missing>, so a comparison with expected
    // content fails instead of matching empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

void seedShop(const TestProgram &prog)
{
    // Three types, five customers, seven payments, one bank account, two deposits, one endorsement
    // and two issued checks. Quotes inside values are doubled, and the fourth customer has no
    // first name, birth date or town.
    prog.exec(QStringLiteral(
        "INSERT INTO TipologiaPersone (TIPOLOGIAID, Tipologia) VALUES (1, 'Socio'), (2, 'Sostenitore'),"
        " (3, 'Socio d''onore');"
        "INSERT INTO Anagrafica (ANAGRAFICAID, TIPOLOGIAID, Cognome, Nome, NumeroTessera, DataNascita, DataIscrizione,"
        " DataScadenzaIscrizione, Cellulare, Email, Comune) VALUES"
        " (1, 1, 'Rossi', 'Mario', '0001', '1980-08-15 00:00:00', '2010-01-10 00:00:00', '2011-08-31 00:00:00',"
        "  '333 1234567', 'mario@example.org', 'Roma'),"
        " (2, 2, 'Bianchi', 'Anna', '0002', '1975-08-02 00:00:00', '2011-03-01 00:00:00', '2012-03-01 00:00:00',"
        "  NULL, NULL, 'Milano'),"
        " (3, 3, 'D''Amico', 'Luca', '0003', '1990-12-24 00:00:00', '2011-08-05 00:00:00', '2012-08-05 00:00:00',"
        "  NULL, NULL, 'Roma'),"
        " (4, 1, 'Verdi', NULL, '0004', NULL, '2011-09-01 00:00:00', '2011-09-30 00:00:00', NULL, NULL, NULL),"
        " (5, 2, 'Neri', 'Carla', '0005', '1985-02-28 00:00:00', '2009-05-05 00:00:00', '2010-05-05 00:00:00',"
        "  NULL, NULL, 'Torino');"
        "INSERT INTO Pagamenti (PagamentiID, ANAGRAFICAID, DataPagamento, Importo, Causale, NotePagamento) VALUES"
        " (1, 1, '2011-08-01 00:00:00', 50, 'Quota annuale', NULL),"
        " (2, 2, '2011-08-15 00:00:00', 1250.5, 'Acquisto', 'fattura 12'),"
        " (3, 3, '2011-08-31 00:00:00', 30, 'Quota annuale', NULL),"
        " (4, 1, '2011-09-01 00:00:00', 12.5, 'Tessera', NULL),"
        " (5, 4, '2011-09-10 00:00:00', 100, 'Quota annuale', NULL),"
        " (6, 2, '2012-01-20 00:00:00', 75.25, 'Acquisto', NULL),"
        " (7, 3, '2012-08-01 00:00:00', 40, 'Rinnovo', NULL);"
        "INSERT INTO MieiContiCorrenti (CONTOCORRENTEID, Descrizione, Banca, ABI, CAB, NumeroConto, Intestatari)"
        " VALUES (1, 'Conto negozio', 'Banca Uno', '01234', '05678', '1000', 'Negozio');"
        "INSERT INTO Versamenti (PagamentiID, CONTOCORRENTEID, DataVersamento, noteversamento) VALUES"
        " (2, 1, '2011-08-20 00:00:00', 'assegno'), (6, 1, '2012-01-25 00:00:00', NULL);"
        "INSERT INTO Girate (PagamentiID, ANAGRAFICAID, GirataPiena, DataGirata, notegirata) VALUES"
        " (3, 5, 1, '2011-09-05 00:00:00', 'girata a Neri');"
        "INSERT INTO AssegniEmessi (ASSEGNIEMESSIID, CONTOCORRENTEID, ANAGRAFICAID, Numero, DataAssegno,"
        " LuogoEmissione, SuPiazza, Trasferibile, Sbarrato, Importo, Causale, AssegnoNote) VALUES"
        " (1, 1, 5, '100200', '2011-08-10 00:00:00', 'Roma', 1, 0, 1, 300, 'Fornitura', 'saldo'),"
        " (2, 1, 1, '100201', '2011-10-01 00:00:00', 'Roma', 0, 1, 0, 150.75, 'Rimborso', NULL);"));
}

static void createSchemaDatabase(const QString &path)
{
    // A missing schema file stops the test with an exception.
    QFile f(QStringLiteral(NORVIK_SOURCE_DIR "/data/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("schema.sql not found");
    TestProgram::exec(path, QString::fromUtf8(f.readAll()));
}

void resetShellState()
{
    resetDatabaseForTests();
    gDbType = QStringLiteral("SqlLite");
    gNumAggiornamenti = 0;
    gLogStatus.clear();
    // The size the program starts with, as its first test found it: a test that checks the
    // start must see the program's own value, not one set here.
    static const short startingPrtCSize = gPrtCSize;
    // A function-local static is initialized only at the first call, so every later call restores
    // that first value rather than one a test set.
    gPrtCSize = startingPrtCSize;
    gIsNewRecord = false;
    gWhereAnagrafica.clear();
    gWhereTipologiaPersone.clear();
    gWherePagamenti.clear();
    gWhereAssegniEmessi.clear();
    gWhereMieiContiCorrenti.clear();
    gPagamentiClienteNome.clear();
    gPagamentiClienteID = 0;
    resetFilterStatesForTests();
    resetLogForTests();
    resetFileCopyCalls();
    DialogScript::enable();
    DialogScript::reset();
}

TestProgram::TestProgram(bool withSchema, bool runStartup)
{
    resetShellState();
    setProgramFolder(m_dir.path());
    // Without the schema the folder has no database. runStartup opens it and runs the upgrade, the
    // same pair Form_Load calls.
    if (withSchema) {
        createSchemaDatabase(dbPath());
        if (runStartup) {
            OpenDb();
            AggiornaDatabase();
        }
    }
}

TestProgram::~TestProgram()
{
    // The problems are read before anything is closed or reset and checked only at the end, since
    // a failing QVERIFY2 returns at once and would otherwise skip the cleanup.
    const QStringList problems = DialogScript::problems();
    closeAllForms();
    resetDatabaseForTests();
    DialogScript::reset();
    // A modal driver that met another window than the one it was queued for fails the test.
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('|')));
}
