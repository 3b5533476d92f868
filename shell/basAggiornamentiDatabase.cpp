#include "shell/basAggiornamentiDatabase.h"
#include "platform/Cp1252.h"
#include "platform/SqliteDb.h"
#include "shell/ErrorExit.h"
#include "shell/ProgramFolder.h"
#include "shell/basGeneral.h"
#include "shell/basGeneralCustom.h"
#include "shell/basRegistering.h"
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

QString gAggiornamenti[31];
short gNumAggiornamenti = 0;

namespace {
const QString kModule = QStringLiteral("basAggiornamentiDatabase");
}

void aggiungiAggiornamentoDatabase(const QString &sql)
{
    Procedure p(kModule, QStringLiteral("aggiungiAggiornamentoDatabase"), OwnerKind::Modulo);
    p.run([&] {
        if (gNumAggiornamenti + 1 > 30)
            throw PlatformError(ErrNo::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
        ++gNumAggiornamenti;
        gAggiornamenti[gNumAggiornamenti] = sql;
    });
}

void inizializzaAggiornamentiDatabase()
{
    Procedure p(kModule, QStringLiteral("inizializzaAggiornamentiDatabase"), OwnerKind::Modulo);
    p.run([] {
        gNumAggiornamenti = 0;
        gAggiornamenti[0] = QString();
        aggiungiAggiornamentoDatabase(QStringLiteral("create table settings (mnemocode text primary key, value text)"));
        for (const auto &[key, value] : settingDefaults())
            aggiungiAggiornamentoDatabase(QStringLiteral("insert into settings (mnemocode,value) values ('") + key
                                          + QStringLiteral("','") + value + QStringLiteral("')"));
    });
}

void AggiornaDatabase()
{
    Procedure p(kModule, QStringLiteral("AggiornaDatabase"), OwnerKind::Modulo);
    p.run([] {
        if (gNumAggiornamenti != 0)
            return;
        inizializzaAggiornamentiDatabase();
        OpenDb();
        for (int i = 1; i <= gNumAggiornamenti; ++i)
            gDbExecute(gAggiornamenti[i], true);
        CloseDb();
    });
}

namespace {
// Far more than any set of report definitions needs: the shipped file holds some ten kilobytes.
constexpr qint64 kReportFileLimit = 1024 * 1024;

// Why the database took no write, as far as the program can tell, in the user's words.
QString blockText(SqliteDbComponent::WriteBlock block)
{
    using Block = SqliteDbComponent::WriteBlock;
    switch (block) {
    case Block::Locked:
        return QStringLiteral("il database è bloccato da un altro programma che lo sta modificando");
    case Block::ReadOnlyMedium:
        return QStringLiteral("il database si trova su un disco di sola lettura");
    case Block::ReadOnlyFile:
        return QStringLiteral("il file del database è di sola lettura");
    case Block::ReadOnlyFolder:
        return QStringLiteral(
            "nella cartella del database non si possono creare file, e ogni modifica ne richiede uno di appoggio");
    case Block::OpenedReadOnly:
        return QStringLiteral("il database è stato aperto in sola lettura");
    case Block::DiskFull:
        return QStringLiteral("il disco è pieno");
    case Block::Other:
        break;
    }
    return QStringLiteral("il database non accetta modifiche");
}

// The same with the database's own words.
QString whyNotWritable(const PlatformError &e, SqliteDbComponent::WriteBlock block)
{
    return blockText(block) + QStringLiteral(" (") + e.description() + QLatin1Char(')');
}
QString whyNotWritable(const PlatformError &e) { return whyNotWritable(e, gSqliteDb->whyRefused(e)); }

QString reportFileNotApplied(const QString &reason)
{
    return QStringLiteral("Il file dei report nuovireport.sql non è stato applicato: ") + reason
           + QStringLiteral(".\nLe definizioni dei report restano quelle di prima.");
}

// What the confinement refused, in the user's words; "" when it refused nothing.
QString refusalText(const WriteConfinement::Refusal &r)
{
    using Refused = WriteConfinement::Refused;
    QString what;
    switch (r.what) {
    case Refused::Nothing:
        return QString();
    case Refused::Schema:
        what = QStringLiteral("cambia la struttura del database");
        break;
    case Refused::OtherTable:
        what = QStringLiteral("scrive nella tabella ") + r.name;
        break;
    case Refused::Attach:
        what = QStringLiteral("collega o scollega un altro database");
        break;
    case Refused::Pragma:
        what = QStringLiteral("cambia un'impostazione del database (PRAGMA ") + r.name + QLatin1Char(')');
        break;
    case Refused::Transaction:
        what = QStringLiteral("apre o chiude una transazione (") + r.name + QLatin1Char(')');
        break;
    }
    if (!r.trigger.isEmpty())
        what += QStringLiteral(" attraverso il trigger ") + r.trigger;
    return QStringLiteral(": ") + what
           + QStringLiteral(", mentre il file dei report può scrivere solo nella tabella reportistica");
}

// A character a text file has no place for: a control character other than the blanks of a
// line (tab, vertical tab, form feed), DEL, or a C1 control.
bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    return (u < 0x20 && u != '\t' && u != 0x0B && u != '\f') || (u >= 0x7F && u <= 0x9F);
}

// The file's text: UTF-8 when all of it is, else Windows-1252, which Windows editors save (and
// the program's own CSV export writes).
QString reportFileText(QByteArray bytes)
{
    // An editor may have put a byte-order mark before the first statement.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? Cp1252::decode(bytes) : text;
}

// One statement per line; a line ends at LF, CR LF or a lone CR, as editors of older systems
// end them.
QStringList reportFileLineList(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

// The lines of the report file; nothing, with the reason, for a file that is not one: larger than
// the limit, not a plain file, or not text.
std::optional<QStringList> reportFileLines(const QString &path, QString &refusal)
{
    // A pipe or a device would be read without end.
    if (!QFileInfo(path).isFile()) {
        refusal = QStringLiteral("non è un file di testo");
        return std::nullopt;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw PlatformError(ErrNo::PermissionDenied, f.errorString());
    // Read no further than it takes to know the file is too large.
    const QByteArray all = f.read(kReportFileLimit + 1);
    if (f.error() != QFileDevice::NoError)
        throw PlatformError(ErrNo::FileIO, f.errorString());
    if (all.size() > kReportFileLimit) {
        refusal = QStringLiteral("è più grande di 1 MB, troppo per un file di definizioni dei report");
        return std::nullopt;
    }
    const QStringList lines = reportFileLineList(reportFileText(all));
    for (int i = 0; i < lines.size(); ++i) {
        if (std::any_of(lines.at(i).cbegin(), lines.at(i).cend(), isControl)) {
            refusal = QStringLiteral("non è un file di testo (la riga %1 contiene caratteri non validi)").arg(i + 1);
            return std::nullopt;
        }
    }
    return lines;
}

// A report line may run this long, and the whole file twice that: a line that would run for ever
// (a recursive query without a limit) must not keep the program, and the other till, waiting. The
// shipped lines each take well under a millisecond.
int g_lineSeconds = 5;
constexpr int kFileLines = 2; // the file's limit, in line limits
// The longest value a line may handle, and the longest LIKE or GLOB pattern: a report definition's
// query is well under a kilobyte, and at these lengths no single call costs more than some tens of
// milliseconds (see ValueLimits), so the deadlines hold.
constexpr int kValueBytes = 16 * 1024;
constexpr int kPatternBytes = 1024;

using Clock = std::chrono::steady_clock;

QString secondsText(int seconds)
{
    return seconds == 1 ? QStringLiteral("1 secondo") : QStringLiteral("%1 secondi").arg(seconds);
}

// Why a line was left out for time: it ran past its own limit, it was running when the file's
// time ran out, it was not run because the file's time had run out.
QString stoppedText() { return QStringLiteral("interrotta perché durava più di ") + secondsText(g_lineSeconds); }
QString fileStoppedText()
{
    return QStringLiteral("interrotta perché il file dei report durava più di ")
           + secondsText(kFileLines * g_lineSeconds);
}
QString notRunText()
{
    return QStringLiteral("non eseguita perché il file dei report durava già più di ")
           + secondsText(kFileLines * g_lineSeconds);
}

// The database's words, and what the program adds to them.
QString refusedBecause(QString reason, const QString &added = QString())
{
    // The database's words may quote a whole token of the line: the message must fit a screen.
    constexpr qsizetype kMost = 200;
    if (reason.size() > kMost)
        reason = reason.left(kMost) + QStringLiteral("…");
    return QStringLiteral("rifiutata dal database (") + reason + added + QLatin1Char(')');
}

// A refused line, with what the program's own bounds mean by the refusal.
QString lineRefusal(const PlatformError &e, const WriteConfinement::Refusal &r)
{
    if (SqliteDbComponent::isTooBig(e))
        return refusedBecause(
            e.description(),
            QStringLiteral(": una riga non può trattare valori più lunghi di %1 KB").arg(kValueBytes / 1024));
    if (SqliteDbComponent::isPatternTooLong(e))
        return refusedBecause(e.description(),
                              QStringLiteral(": un modello LIKE o GLOB non può superare %1 byte").arg(kPatternBytes));
    return refusedBecause(e.description(), refusalText(r));
}

// One line behind its own savepoint, able to write the report definitions only, on values of a
// bounded length, stopped at the earlier deadline: "" when it took effect, or adds a definition
// that is there already; else why not.
QString applyLine(SqliteDbComponent &db, const QString &line, Clock::time_point own, Clock::time_point file)
{
    try {
        Transaction step(db);
        {
            WriteConfinement confined(db, QStringLiteral("reportistica"));
            const ValueLimits lengths(db, kValueBytes, kPatternBytes);
            const StatementDeadline limit(db, std::min(own, file));
            try {
                db.execute(line);
            } catch (const PlatformError &e) {
                if (limit.passed())
                    return file <= own ? fileStoppedText() : stoppedText();
                if (SqliteDbComponent::rowAlreadyThere(e) && db.inTransaction())
                    return QString();
                return lineRefusal(e, confined.lastRefusal());
            }
        }
        step.commit();
    } catch (const PlatformError &e) {
        return refusedBecause(e.description());
    }
    return QString();
}

// What a run of the file left out: why each line was not applied ("" for those that were), or,
// in `whole`, why none of it was.
struct FileRun {
    QStringList why;
    QString whole;
};

bool openWrite(SqliteDbComponent &db, std::optional<Transaction> &write, FileRun &run)
{
    try {
        write.emplace(db);
        return true;
    } catch (const PlatformError &e) {
        run.whole = whyNotWritable(e);
        return false;
    }
}

// SQLite took the whole write back with a line: the lines that had taken effect are applied
// again in a new write, each with its own time again (each ran within it once), whatever time
// the file has left. A line that does not take effect again is left out with its reason. False
// when no write could be opened.
bool applyAgain(SqliteDbComponent &db, std::optional<Transaction> &write, const QStringList &lines, QList<int> &applied,
                FileRun &run)
{
    for (bool again = true; again;) {
        again = false;
        if (!openWrite(db, write, run))
            return false;
        for (int k = 0; k < applied.size() && !again;) {
            const int i = applied.at(k);
            QString why = applyLine(db, lines.at(i), Clock::now() + std::chrono::seconds(g_lineSeconds),
                                    Clock::time_point::max());
            again = !db.inTransaction();
            if (again && why.isEmpty())
                why = QStringLiteral("rifiutata dal database");
            if (why.isEmpty()) {
                ++k;
                continue;
            }
            run.why[i] = why;
            applied.removeAt(k);
        }
    }
    return true;
}

// Runs the lines in file order as one write, each on its own: a refused line is passed over and
// the next runs, and no line starts once the file's time has run out. When SQLite takes the whole
// write back with a line (a line stopped while writing, a full disk, an INSERT OR ROLLBACK), the
// lines that had taken effect are applied again, so the lines kept are exactly those that took
// effect, and a start that is killed half-way changes nothing.
FileRun applyReportLines(const QStringList &lines)
{
    SqliteDbComponent &db = *gSqliteDb;
    FileRun run;
    run.why = QStringList(lines.size(), QString());
    const std::chrono::seconds lineLimit(g_lineSeconds);
    const Clock::time_point fileDeadline = Clock::now() + kFileLines * lineLimit;
    std::optional<Transaction> write;
    if (!openWrite(db, write, run))
        return run;
    QList<int> applied;
    for (int i = 0; i < lines.size(); ++i) {
        const Clock::time_point now = Clock::now();
        if (now >= fileDeadline) {
            run.why[i] = notRunText();
            continue;
        }
        const QString why = applyLine(db, lines.at(i), now + lineLimit, fileDeadline);
        if (db.inTransaction()) {
            if (why.isEmpty())
                applied << i;
            run.why[i] = why;
            continue;
        }
        run.why[i] = why.isEmpty() ? QStringLiteral("rifiutata dal database") : why;
        if (!applyAgain(db, write, lines, applied, run))
            return run;
    }
    try {
        write->commit();
    } catch (const PlatformError &e) {
        run.whole =
            QStringLiteral("il database non ha potuto salvare le modifiche (") + e.description() + QLatin1Char(')');
    }
    return run;
}

// The one message of a file that ran with lines left out; "" when every line was applied: how many,
// the first with its reason, a line stopped for its own time, and where the file's time ran out.
QString linesNotApplied(const QStringList &why)
{
    QList<int> refused, stopped;
    int cut = -1; // the first line left out for the file's time
    for (int i = 0; i < why.size(); ++i) {
        if (why.at(i).isEmpty())
            continue;
        refused << i;
        if (why.at(i) == stoppedText())
            stopped << i;
        else if (cut < 0 && (why.at(i) == fileStoppedText() || why.at(i) == notRunText()))
            cut = i;
    }
    if (refused.isEmpty())
        return QString();
    const int first = refused.first();
    QString text = QStringLiteral("Il file dei report nuovireport.sql: ");
    if (refused.size() == 1)
        text += QStringLiteral("la riga %1 di %2 non è stata applicata, %3.")
                    .arg(first + 1)
                    .arg(why.size())
                    .arg(why.at(first));
    else
        text += QStringLiteral("%1 righe su %2 non sono state applicate; la prima è la riga %3, %4.")
                    .arg(refused.size())
                    .arg(why.size())
                    .arg(first + 1)
                    .arg(why.at(first));
    // Only one line can run past its own limit before the file's time runs out (two, when a line
    // applied again does): it is named, for it delays every start.
    stopped.removeOne(first);
    QStringList numbers;
    for (const int i : stopped)
        numbers << QString::number(i + 1);
    const QString limit = secondsText(g_lineSeconds);
    if (numbers.size() == 1)
        text += QStringLiteral(" La riga %1 è stata interrotta perché durava più di %2.").arg(numbers.first(), limit);
    else if (numbers.size() > 1)
        text += QStringLiteral(" Le righe %1 sono state interrotte perché duravano più di %2.")
                    .arg(numbers.join(QStringLiteral(", ")), limit);
    const QString fileLimit = secondsText(kFileLines * g_lineSeconds);
    if (cut >= 0 && cut != first)
        text += (cut + 1 < why.size() ? QStringLiteral(" La riga %1 e le successive non sono state applicate")
                                      : QStringLiteral(" La riga %1 non è stata applicata"))
                    .arg(cut + 1)
                + QStringLiteral(" perché il file dei report durava più di ") + fileLimit + '.';
    else if (cut >= 0 && cut + 1 < why.size())
        text += QStringLiteral(" Neanche le righe successive sono state eseguite.");
    if (refused.size() < why.size())
        text += QStringLiteral("\nLe altre righe sono state applicate.");
    return text;
}
} // namespace

bool databaseTakesWrites()
{
    Procedure p(kModule, QStringLiteral("databaseTakesWrites"), OwnerKind::Modulo);
    bool writable = false;
    p.run([&] {
        OpenDb();
        if (!gSqliteDb || !gSqliteDb->isOpen())
            return;
        try {
            gSqliteDb->tryWrite();
            writable = true;
        } catch (const PlatformError &e) {
            // A lock or a full disk may pass while the program runs: the text says so.
            using Block = SqliteDbComponent::WriteBlock;
            const Block block = gSqliteDb->whyRefused(e);
            const QString goesOn =
                block == Block::Locked
                    ? QStringLiteral("i dati si possono consultare, e le modifiche saranno possibili quando l'altro "
                                     "programma avrà liberato il database")
                : block == Block::DiskFull
                    ? QStringLiteral("i dati si possono consultare, ma le modifiche saranno rifiutate finché il disco "
                                     "resterà pieno")
                    : QStringLiteral("i dati si possono consultare, ma ogni modifica sarà rifiutata");
            MyMsgBox(QStringLiteral("Il database non può essere modificato: ") + whyNotWritable(e, block)
                         + QStringLiteral(".\nIl programma continua: ") + goesOn + QLatin1Char('.'),
                     48, QStringLiteral("Norvik"));
        }
    });
    return writable;
}

void AggiornaReportistica()
{
    Procedure p(kModule, QStringLiteral("AggiornaReportistica"), OwnerKind::Modulo);
    p.run([] {
        const QString path = programFolderSlash() + QStringLiteral("nuovireport.sql");
        if (!fileExists(path))
            return;
        OpenDb();
        if (!gSqliteDb || !gSqliteDb->isOpen())
            return;
        // Line by line, each able to write the report definitions only and for a bounded time;
        // a file that is no text is not run at all. Whatever was left out is told in one message.
        QString message;
        QString refusal;
        if (const std::optional<QStringList> lines = reportFileLines(path, refusal)) {
            const FileRun run = applyReportLines(*lines);
            refusal = run.whole;
            message = linesNotApplied(run.why);
        }
        if (!refusal.isEmpty())
            message = reportFileNotApplied(refusal);
        if (!message.isEmpty())
            MyMsgBox(message, 48, QStringLiteral("Norvik"));
        CloseDb();
    });
}

int setReportLineLimitForTests(int seconds) { return std::exchange(g_lineSeconds, seconds); }
