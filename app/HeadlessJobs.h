#pragma once

#include "app/RunSchedule.h"

#include <QString>

#include <functional>

class Reporter;

// What the headless modes share: the job behind each schedule slot, its name
// in the reports, the settings file of the working directory and the catching
// of the error that ends a step.

void runJob(RunSchedule::Job job);
// "Iniciando a integração de produtos." or "Iniciando a busca de pedidos."
QString startLine(RunSchedule::Job job);

// Runs a step; the error that ends it goes to the reporter's error and gives false.
bool reportingErrors(Reporter &reporter, const std::function<void()> &step);

// Loads dm's settings from "settings.xml" in the working directory; a missing
// or unreadable file is reported and gives false.
bool loadWorkingDirSettings(Reporter &reporter);
