#include "shell/ErrorExit.h"
#include "platform/Dialogs.h"
#include "platform/VbRuntime.h"
#include "shell/ProgramFolder.h"
#include <QDateTime>
#include <QFile>
#include <utility>

QString gCurrentProcedure;
QString gLogStatus;

namespace {
// The modules the log's and the message box's own messages and trace lines name.
const QString kLogModule = QStringLiteral("basGeneralCustom");
const QString kMessageModule = QStringLiteral("basRegistering");
// Set once the user has been told that the log cannot be written; cleared by a line that is
// written again. Meanwhile every traced procedure would show the same message.
bool g_logFailureTold = false;
}

QString errorSentence(long number, const QString &description, const QString &procedure, const QString &owner,
                      OwnerKind kind)
{
    return QStringLiteral("Error ") + QString::number(number) + QStringLiteral(" (") + description
           + QStringLiteral(") in procedure ") + procedure
           + (kind == OwnerKind::Form ? QStringLiteral(" of Form ") : QStringLiteral(" of Modulo ")) + owner;
}

namespace {
struct HeldMessage {
    QString sentence;
    ErrorForm form;
};
// How many HeldErrorMessages hold now, and what they hold.
int g_holders = 0;
QList<HeldMessage> g_held;

void showErrorSentence(const QString &sentence, ErrorForm form)
{
    if (form == ErrorForm::Plain)
        PlainMessageBox(sentence);
    else
        MyMsgBox(sentence, 48, QStringLiteral("Norvik"));
}
}

void showErrorExit(const PlatformError &e, const QString &procedure, const QString &owner, OwnerKind kind,
                   ErrorForm form)
{
    const QString sentence = errorSentence(e.number(), e.description(), procedure, owner, kind);
    if (g_holders > 0)
        g_held.append({sentence, form});
    else
        showErrorSentence(sentence, form);
}

HeldErrorMessages::HeldErrorMessages() { ++g_holders; }

HeldErrorMessages::~HeldErrorMessages() { release(); }

void HeldErrorMessages::release()
{
    if (!std::exchange(m_holding, false) || --g_holders > 0)
        return;
    const QList<HeldMessage> held = std::exchange(g_held, {});
    for (const HeldMessage &m : held) {
        try {
            showErrorSentence(m.sentence, m.form);
        } catch (...) {
        }
    }
}

Procedure::Procedure(QString owner, QString name, OwnerKind kind, ErrorForm form, bool trace)
    : m_owner(std::move(owner)), m_name(std::move(name)), m_kind(kind), m_form(form), m_mark(Recordset::openedSoFar())
{
    if (trace)
        traceProcedure(m_owner, m_name);
}

void Procedure::closeResults() const { Recordset::closeOpenedSince(m_mark); }

void Procedure::report(const PlatformError &e) const
{
    // Also when the failure is not told again: what the procedure read is given back either way.
    closeResults();
    if (!ToldOnce::tells(e))
        return;
    // An error raised while the exit itself is showing its message is not caught again here.
    try {
        showErrorExit(e, m_name, m_owner, m_kind, m_form);
    } catch (...) {
    }
}

namespace {
// The innermost run of a ToldOnce, while one is running.
ToldOnce *g_toldOnce = nullptr;
}

ToldOnce::Run::Run(ToldOnce &owner) : m_owner(owner), m_entered(!owner.m_running)
{
    // Entered again from inside its own run (a window activated meanwhile): the same run.
    if (!m_entered)
        return;
    m_owner.m_running = true;
    m_owner.m_outer = g_toldOnce;
    m_owner.m_failedNow = false;
    g_toldOnce = &m_owner;
}

ToldOnce::Run::~Run()
{
    if (!m_entered)
        return;
    m_owner.m_running = false;
    g_toldOnce = m_owner.m_outer;
    if (!m_owner.m_failedNow)
        m_owner.m_remembered = false;
}

bool ToldOnce::tells(const PlatformError &e)
{
    bool tell = true;
    for (ToldOnce *run = g_toldOnce; run; run = run->m_outer)
        tell = run->note(e) && tell;
    return tell;
}

bool ToldOnce::note(const PlatformError &e)
{
    if (std::exchange(m_failedNow, true))
        return false;
    if (m_remembered && e.number() == m_number && e.description() == m_description)
        return false;
    m_remembered = true;
    m_number = e.number();
    m_description = e.description();
    return true;
}

void traceProcedure(const QString &owner, const QString &procedure)
{
    gCurrentProcedure = owner + QStringLiteral("::") + procedure;
    if (gLogStatus == QLatin1String("ON"))
        addToLog(gCurrentProcedure);
}

void addToLog(const QString &text)
{
    if (gLogStatus != QLatin1String("ON"))
        return;
    QFile f(programFolderSlash() + QStringLiteral("brumlet3.log"));
    const QDateTime now = QDateTime::currentDateTime();
    const QString line = QStringLiteral("[") + vb::ShortDate(now.date()) + QStringLiteral(" - ")
                         + vb::LongTime(now.time()) + QStringLiteral("] ") + text + QStringLiteral("\r\n");
    const QByteArray bytes = line.toLatin1();
    if (f.open(QIODevice::WriteOnly | QIODevice::Append) && f.write(bytes) == bytes.size() && f.flush()) {
        f.close();
        g_logFailureTold = false;
        return;
    }
    if (g_logFailureTold)
        return;
    const long number = f.error() == QFileDevice::OpenError ? ErrNo::PermissionDenied : ErrNo::FileIO;
    const PlatformError e(number, f.errorString());
    // Set before the message: the box traces itself, and so does whatever runs while it is open.
    g_logFailureTold = true;
    showErrorExit(e, QStringLiteral("addToLog"), kLogModule, OwnerKind::Modulo);
}

void resetLogForTests() { g_logFailureTold = false; }

int MyMsgBox(const QString &prompt, int buttons, const QString &title)
{
    traceProcedure(kMessageModule, QStringLiteral("MyMsgBox"));
    try {
        return StyledDialogs::MessageBox(prompt, buttons, title);
    } catch (const PlatformError &e) {
        PlainMessageBox(
            errorSentence(e.number(), e.description(), QStringLiteral("MyMsgBox"), kMessageModule, OwnerKind::Modulo));
    } catch (const std::exception &e) {
        PlainMessageBox(errorSentence(ErrNo::InvalidProcedureCall, QString::fromUtf8(e.what()),
                                      QStringLiteral("MyMsgBox"), kMessageModule, OwnerKind::Modulo));
    }
    return 0;
}
