#pragma once

#include <QString>

// Draws the next key for an ERP table from its counter row in TB_SEQUENCIAL
// (the first row named `tabela`, whatever its company): the stored value plus
// one, written back; without a row, one is created for the settings' company
// and the key is 1. Runs in whatever transaction the caller holds, on dm's
// fdqSequencial. Throws Error when the counter is null or the database fails.
int GetSequencial(const QString &tabela);
