#pragma once

class Tdm;

// Gives the data holder's catalog queries their statements; called once as the
// data holder is made.
void setCatalogQueries(Tdm &dm);
