#pragma once
#include <QString>

extern QString gAggiornamenti[31];
extern short gNumAggiornamenti;

void aggiungiAggiornamentoDatabase(const QString &sql);
void inizializzaAggiornamentiDatabase();
void AggiornaDatabase();
// Whether the database takes writes now. When it does not, one message says why, as far as the
// program can tell, and that the program goes on with what it can read.
bool databaseTakesWrites();
void AggiornaReportistica();

// ---- for tests only ----
// How long a line of the report file may run (5 seconds), and the file twice that; returns the
// limit it replaces.
int setReportLineLimitForTests(int seconds);
