#pragma once

// Fills cdsProducts with every product the store has, page by page (100 a
// page) until a page comes back short, so that each ERP product can be sent
// as an update (its SKU is there) or a create. The rows stay until the next
// catalog run.
void AllProductWoo();
