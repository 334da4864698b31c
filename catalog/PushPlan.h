#pragma once

#include "catalog/PushMemory.h"

#include <QDateTime>
#include <QString>

#include <memory>

// Which categories and products a catalog run sends, from what the store
// accepted before (PushMemory, in "integrador-envios.sqlite" beside the
// settings file).
//
// A routine run leaves out an item whose body is the one the store last
// accepted. A full push sends every item, except those the store accepted
// since that full push began. It is due when the last one that ended without
// an error began 24 hours ago or more (or none did); a due one that a crash or
// an error cut short less than 24 hours ago goes on where it stopped. The user
// may ask for a new one at any time.
//
// A memory that cannot be read or written costs nothing but that: the run
// goes on sending everything. A damaged file is set aside as
// "<file>.danificado" and a new one begun. Without a run (no plan begun) everything is sent
// and nothing remembered.
class PushPlan {
public:
    using Kind = PushMemory::Kind;

    // Opens the memory for the settings' store and company and picks the kind
    // of run. Logs why, when the memory cannot be used.
    void begin(bool fullPushRequested);
    // The run ended without an error: a full push counts as done.
    void complete();
    // Closes the memory.
    void end();

    // Whether the store has this body for the item already, so that it need
    // not go again.
    bool unchanged(Kind kind, const QString &key, const QString &digest);
    // The store accepted the body, or refused or did not answer for it.
    void accepted(Kind kind, const QString &key, const QString &digest);
    void refused(Kind kind, const QString &key);

    // The records of one batch go to the file together.
    void beginBatch();
    void endBatch();

private:
    void open(bool fullPushRequested);
    void setAsideDamaged(const QString &reason);
    void startFullPush(const QDateTime &now);
    void choose(bool fullPushRequested);
    bool acceptedSinceStart(const PushMemory::Record &record) const;
    template <typename Step> void remembering(Step step);

    std::unique_ptr<PushMemory> m_memory;
    QString m_path;
    bool m_fullPush = false;
    QDateTime m_fullPushStart;
};

// The plan of the catalog run in progress; runs never overlap.
PushPlan &pushPlan();

// The digest the plan keeps of a body and of the store id it went to. The
// body is digested without its id, which a created item gets only from the
// store's answer.
QString bodyDigest(const QString &body, const QString &storeId = QString());
