#include "catalog/CatalogQueries.h"

#include "data/Tdm.h"

namespace {

// The groups of the company. Columns: NAME, SLUG (the group id as text).
const char16_t *const grupoSql
    = uR"(select g.pgru_descricao name, CAST(g.pgru_id as varchar(255)) slug from tb_prod_grupo g where g.pgru_empresa = :empresa)";

// The subgroups of one group. Columns: NAME, SLUG ("<group>-<subgroup>").
const char16_t *const subGrupoSql = uR"(select sg.psgr_descricao name, 
sg.psgr_grupo || '-' || sg.psgr_id slug 
from tb_prod_sub_grupo sg 
where sg.psgr_grupo = :grupo and 
sg.psgr_empresa = :empresa)";

// The products flagged for the store, with the stock of the chosen stock mode.
// Line breaks matter: each "--" comment ends with its line.
const char16_t *const produtoSql = uR"(select
'' as id,
p.prd_descricao as name,
'simple' as type,
p.prd_preco_venda as regular_price,
p.prd_observacao as description,
p.prd_obs_resumida as short_description,
p.prd_peso_bruto as weight,
'publish' as status,
cast(p.prd_id as varchar(255)) as sku,
case :modo_estoque
when 'invetariado' then (select coalesce(sum(pe.prde_estoque), 0) from tb_produto_estoque pe where pe.prde_produto = p.prd_id and pe.prde_empresa = p.prd_empresa) --estoque total loja invetariado,
when 'contabil' then (select coalesce(sum(pe.prde_estoque_nf), 0) from tb_produto_estoque pe where pe.prde_produto = p.prd_id and pe.prde_empresa = p.prd_empresa) -- estoque total loja contabil
when 'invetariado_local' then (select coalesce(sum(pe.prde_estoque) ,0) from tb_produto_estoque pe where pe.prde_produto = p.prd_id and pe.prde_empresa = p.prd_empresa and pe.prde_local = :local) --estoque total loja invetariado,
when 'contabil_local' then (select coalesce(sum(pe.prde_estoque_nf), 0) from tb_produto_estoque pe where pe.prde_produto = p.prd_id and pe.prde_empresa = p.prd_empresa and pe.prde_local = :local) -- estoque total loja contabil
else 0
end
 as stock_quantity,
'categories:json' categories,
'images:json' images



from tb_produto p

where p.prd_empresa = :empresa
and p.PRD_WORDPRESS = 'S')";

// One product's group and subgroup.
const char16_t *const produtoCategoriaSql = uR"(select p.prd_grupo, p.prd_subgrupo
from tb_produto p
where p.prd_id = :id)";

// One product's picture row, the upload body's members in their order.
const char16_t *const produtoImagemSql
    = uR"(select 'imagem-produto-' || prd_id  as slug, p.prd_imagem as media_attachment, 'produtos' as media_path,
p.prd_descricao as title 
from tb_produto p
where p.prd_id = :id)";

} // namespace

void setCatalogQueries(Tdm &dm)
{
    dm.fdqgrupo.setSql(QString::fromUtf16(grupoSql));
    dm.fdqSubGrupo.setSql(QString::fromUtf16(subGrupoSql));
    dm.fdqProduto.setSql(QString::fromUtf16(produtoSql));
    dm.fdqProdutoCategoria.setSql(QString::fromUtf16(produtoCategoriaSql));
    dm.fdqProdutoImagem.setSql(QString::fromUtf16(produtoImagemSql));
}
