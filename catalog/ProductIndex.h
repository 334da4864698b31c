#pragma once

// Fills cdsProducts with every product the store has, page by page, so that
// each ERP product can be sent as an update (its SKU is there) or a create;
// only "id" and "sku" are asked for. A list the store does not give whole
// ends the run (see walkStoreList). The rows stay until the next catalog run.
void AllProductWoo();
