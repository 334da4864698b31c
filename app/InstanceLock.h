#pragma once

#include <QLockFile>
#include <QString>

// One integrator per working directory, window or headless, so that two copies
// never run the same jobs on the same settings: the file "integrador.lock" in
// the working directory, held for the life of this object. A lock left behind
// by a process that no longer runs (killed, crashed) is taken over.
class InstanceLock {
public:
    InstanceLock();

    // False when another integrator holds the lock or the file cannot be made;
    // refusal() then says which, in words for the shop owner.
    bool acquire();
    QString refusal() const;

private:
    QLockFile m_file;
};
