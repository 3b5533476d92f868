/*
 * Builds the customer edit dialog and tells the EditDialog base how to load, insert and update one
 * Anagrafica row. The constructor lays out the controls first: two columns, then a full-width
 * notes row, then the card number and dates two to a row, then the buttons. Each placement is
 * measured from the column tops that the earlier calls reached. It then fills the dialog's
 * description with the load query, the insert and update heads, one key, text, date or stamp
 * binding per column, and the checks with their messages.
 */
#include "customers/frmEditAnagrafica.h"
#include "customers/frmAnagrafica.h"
#include "platform/XPControls.h"
#include "shell/basGeneral.h"

namespace {
constexpr int kWidth = 886;
constexpr int kMargin = EditDialog::Margin;
constexpr int kLabelWidth = 190;
constexpr int kFieldWidth = 220;
// The second column starts 18 past the end of the first column's fields, that is 190 + 220 + 18 =
// 428 beyond the margin plus the column gap.
constexpr int kSecondColumn = kMargin + kLabelWidth + EditDialog::FieldColumn::Gap + kFieldWidth + 18;
constexpr int kShort = 80;
constexpr int kDate = 130;
}

frmEditAnagrafica::frmEditAnagrafica() : EditDialog("frmEditAnagrafica", "Anagrafica Clienti")
{
    // Each label comes right before its field: the customer card prints them in this order.
    addFrame(kWidth);
    FieldColumn left(kMargin, FieldsTop, kLabelWidth, kFieldWidth);
    cboTipologia = addCombo(left, "Tipologia", "Tipologia");
    txtCognome = addTextBox(left, "Cognome", "Cognome / Ragione Sociale");
    txtNome = addTextBox(left, "Nome", "Nome");
    txtIndirizzo = addTextBox(left, "Indirizzo", "Indirizzo");
    txtCAP = addTextBox(left, "CAP", "CAP", kShort);
    txtComune = addTextBox(left, "Comune", "Comune");
    txtProvincia = addTextBox(left, "Provincia", "Provincia", kShort);
    FieldColumn right(kSecondColumn, FieldsTop, kLabelWidth, kFieldWidth);
    txtTelefonoCasa = addTextBox(right, "TelefonoCasa", "Telefono Casa");
    txtTelefonoUfficio = addTextBox(right, "TelefonoUfficio", "Telefono Ufficio");
    txtFax = addTextBox(right, "Fax", "Fax");
    txtCellulare = addTextBox(right, "Cellulare", "Cellulare");
    txtCFIva = addTextBox(right, "CFIva", "Codice Fiscale / Partita IVA");
    txtEmail = addTextBox(right, "Email", "E-mail");
    txtSitoWeb = addTextBox(right, "SitoWeb", "Sito Web");
    // The notes take the whole width below both columns; card and dates follow two to a row.
    FieldColumn bottom = FieldColumn::across(kWidth, kLabelWidth, left.top() + 8);
    txtNote = addTextBox(bottom, "Note", "Note");
    FieldColumn cardLeft(kMargin, bottom.top() + 8, kLabelWidth, kFieldWidth);
    FieldColumn cardRight(kSecondColumn, bottom.top() + 8, kLabelWidth, kFieldWidth);
    // The left and right calls alternate, so the card number pairs with the birth date and the
    // enrolment date pairs with its expiry.
    txtNumeroTessera = addTextBox(cardLeft, "NumeroTessera", "Numero Tessera");
    txtDataNascita = addPicker(cardRight, "DataNascita", "Data Nascita", kDate);
    txtDataIscrizione = addPicker(cardLeft, "DataIscrizione", "Data Iscrizione", kDate);
    txtDataScadenzaIscrizione = addPicker(cardRight, "DataScadenzaIscrizione", "Data Scadenza Iscrizione", kDate);
    // The buttons start 18 below the card rows; the extra button, 230 wide, carries the
    // card-printing caption.
    addButtons(kWidth, cardLeft.top() + 18, "S&tampa scheda del cliente", 230);

    EditDialogDesc &d = desc();
    d.listWindow(&frmAnagrafica::mANAGRAFICAID);
    // The customer is joined to its type so that the loaded row also carries the type's name; the
    // id is appended to the text as given.
    d.loadQuery = [](const QString &id) {
        return QStringLiteral("SELECT a.ANAGRAFICAID, a.TIPOLOGIAID, b.Tipologia, a.Nome, a.Cognome,  "
                              "a.Indirizzo, a.CAP, a.Comune, a.Provincia, a.TelefonoCasa, a.TelefonoUfficio,  "
                              "a.Fax, a.Cellulare, a.CFIva, a.NumeroTessera, a.DataIscrizione, a.DataNascita, "
                              "a.DataScadenzaIscrizione, a.Email, a.SitoWeb, a.NoteAnagrafica, a.DateTimeCreated,  "
                              "a.DateTimeLastUpdated FROM Anagrafica a, TipologiaPersone b WHERE ANAGRAFICAID = ")
               + id + QStringLiteral(" AND a.TIPOLOGIAID = b.TIPOLOGIAID ");
    };
    // Twenty columns, ending with the creation stamp; the bind calls below name the same twenty
    // columns in this same order: the key, fifteen texts, three dates and the stamp.
    d.insertHead = QStringLiteral("INSERT INTO Anagrafica (TIPOLOGIAID, Nome, Cognome, Indirizzo, CAP, Comune, "
                                  "Provincia, TelefonoCasa, TelefonoUfficio, Fax, Cellulare, CFIva, Email, SitoWeb, "
                                  "NoteAnagrafica, numerotessera,datanascita,dataiscrizione,datascadenzaiscrizione,"
                                  "DateTimeCreated) VALUES (");
    d.updateHead = QStringLiteral("UPDATE Anagrafica SET ");
    d.updateWhere = QStringLiteral("WHERE ANAGRAFICAID = ");
    // The type combo is filled from TipologiaPersone sorted by name and bound to idDelTipoAnag;
    // the missing message covers a chosen type that another user has since deleted.
    bindKey(cboTipologia, idDelTipoAnag, "TIPOLOGIAID",
            "SELECT TIPOLOGIAID, Tipologia FROM TipologiaPersone order by tipologia ", "TIPOLOGIAID", {"Tipologia"})
        .missing = "La tipologia scelta non esiste più: è stata eliminata da un altro utente.";
    // Ordered as in the insert's column list rather than as on the form, so Nome comes before
    // Cognome; the notes box writes the NoteAnagrafica column.
    const QPair<XPTextBox *, const char *> texts[] = {
        {txtNome, "Nome"},
        {txtCognome, "Cognome"},
        {txtIndirizzo, "Indirizzo"},
        {txtCAP, "CAP"},
        {txtComune, "Comune"},
        {txtProvincia, "Provincia"},
        {txtTelefonoCasa, "TelefonoCasa"},
        {txtTelefonoUfficio, "TelefonoUfficio"},
        {txtFax, "Fax"},
        {txtCellulare, "Cellulare"},
        {txtCFIva, "CFIva"},
        {txtEmail, "Email"},
        {txtSitoWeb, "SitoWeb"},
        {txtNote, "NoteAnagrafica"},
        {txtNumeroTessera, "NumeroTessera"},
    };
    for (const auto &[box, column] : texts)
        bindText(box, column);
    bindDate(txtDataNascita, "DataNascita");
    bindDate(txtDataIscrizione, "DataIscrizione");
    bindDate(txtDataScadenzaIscrizione, "DataScadenzaIscrizione");
    bindStamp();

    d.checks = {
        chosen(cboTipologia, idDelTipoAnag, "Selezionare la tipologia"),
        required(txtCognome, "Inserire il cognome o la ragione sociale"),
        code(txtCAP, "di avviamento postale"),
        validDate(txtDataNascita, "Data di nascita non valida"),
        validDate(txtDataIscrizione, "Data di iscrizione non valida"),
        validDate(txtDataScadenzaIscrizione, "Data di scadenza iscrizione non valida"),
        // Customers without a card are never duplicates; a card is compared as it is stored, trimmed.
        when([this] { return !txtNumeroTessera->Text().trimmed().isEmpty(); },
             unique(
                 [this] {
                     QString sql = "select count(*) as conteggio from anagrafica where numerotessera ='"
                                   + Pad(txtNumeroTessera->Text().trimmed()) + "'";
                     // An edited record is left out of its own count: saving customer 12 unchanged
                     // with card 7 finds no other row, so it is not a duplicate.
                     if (!isNew())
                         sql += " And anagraficaid <> " + recordKeyText();
                     return sql;
                 },
                 [this] {
                     // The verb follows whether the record is new: inserire for a new one,
                     // modificare otherwise.
                     return QStringLiteral("Impossibile ") + (isNew() ? "inserire" : "modificare")
                            + " il record: numero di tessera duplicato.";
                 })),
    };
}
