#pragma once

// Makes the items' service-fee shares of sales order `pPedido` add up exactly
// to the header's fee (PEV_TOTAL_TX_SERV, null counting as 0): the whole
// difference left by rounding goes onto the first item the database returns.
// An order without items is left alone. Runs in whatever transaction the
// caller holds; database errors are thrown as Error.
void CorrigeRateio(int pPedido);
