#pragma once

#include "config/SettingsTable.h"
#include "exchange/erp/FbConnection.h"
#include "exchange/erp/FbQuery.h"
#include "exchange/store/StoreObjects.h"

class Reporter;

// The data holder: owns the settings table, the ERP connection with its
// queries, and every store object (client, requests, responses, adapters,
// tables) for the whole life of the program. One instance, reached as `dm`.
class Tdm : public StoreObjects {
public:
    Tdm();
    ~Tdm();
    Tdm(const Tdm &) = delete;
    Tdm &operator=(const Tdm &) = delete;

    SettingsTable cdsSettings;
    FbConnection conection;

    // Catalog queries.
    FbQuery fdqgrupo { conection };
    FbQuery fdqSubGrupo { conection };
    FbQuery fdqProduto { conection };
    FbQuery fdqProdutoCategoria { conection };
    FbQuery fdqProdutoImagem { conection };

    // Customer queries.
    FbQuery fdqConsulta { conection };
    FbQuery fdqPessoa { conection };
    FbQuery fdqCliente { conection };
    FbQuery fdqSequencial { conection };

    // Where the jobs report to; without one, reports are dropped.
    void setReporter(Reporter *reporter) { m_reporter = reporter; }
    Reporter *reporter() const { return m_reporter; }

private:
    Reporter *m_reporter = nullptr;
};

extern Tdm *dm;
