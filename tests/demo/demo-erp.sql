-- A small shop for the demo: company 1 with three groups, their subgroups,
-- web products with stock at two locations, and the sales-order set-up.
-- The pictures are added by make-demo-erp.

insert into tb_prod_grupo (pgru_id, pgru_empresa, pgru_descricao) values (1, 1, 'Bebidas');
insert into tb_prod_grupo (pgru_id, pgru_empresa, pgru_descricao) values (2, 1, 'Mercearia');
insert into tb_prod_grupo (pgru_id, pgru_empresa, pgru_descricao) values (3, 1, 'Utilidades Domésticas');

insert into tb_prod_sub_grupo (psgr_grupo, psgr_id, psgr_empresa, psgr_descricao) values (1, 1, 1, 'Cafés');
insert into tb_prod_sub_grupo (psgr_grupo, psgr_id, psgr_empresa, psgr_descricao) values (1, 2, 1, 'Sucos');
insert into tb_prod_sub_grupo (psgr_grupo, psgr_id, psgr_empresa, psgr_descricao) values (2, 1, 1, 'Grãos');
insert into tb_prod_sub_grupo (psgr_grupo, psgr_id, psgr_empresa, psgr_descricao) values (2, 2, 1, 'Doces');
insert into tb_prod_sub_grupo (psgr_grupo, psgr_id, psgr_empresa, psgr_descricao) values (3, 1, 1, 'Cozinha');

insert into tb_produto (prd_id, prd_empresa, prd_descricao, prd_preco_venda, prd_observacao, prd_obs_resumida,
  prd_peso_bruto, prd_peso_liquido, prd_wordpress, prd_grupo, prd_subgrupo, prd_un_venda)
  values (1001, 1, 'Café Torrado e Moído 500 g', 18.90, 'Café 100% arábica, torra média, do sul de Minas.',
  'Café arábica 500 g', 0.520, 0.500, 'S', 1, 1, 'UN');
insert into tb_produto (prd_id, prd_empresa, prd_descricao, prd_preco_venda, prd_observacao, prd_obs_resumida,
  prd_peso_bruto, prd_peso_liquido, prd_wordpress, prd_grupo, prd_subgrupo, prd_un_venda)
  values (1002, 1, 'Suco de Uva Integral 1 L', 12.50, 'Suco de uva integral, sem adição de açúcar.',
  'Suco de uva 1 L', 1.150, 1.000, 'S', 1, 2, 'UN');
insert into tb_produto (prd_id, prd_empresa, prd_descricao, prd_preco_venda, prd_observacao, prd_obs_resumida,
  prd_peso_bruto, prd_peso_liquido, prd_wordpress, prd_grupo, prd_subgrupo, prd_un_venda)
  values (1003, 1, 'Feijão Carioca 1 kg', 8.49, 'Feijão carioca tipo 1, safra nova.',
  'Feijão carioca 1 kg', 1.010, 1.000, 'S', 2, 1, 'UN');
insert into tb_produto (prd_id, prd_empresa, prd_descricao, prd_preco_venda, prd_observacao, prd_obs_resumida,
  prd_peso_bruto, prd_peso_liquido, prd_wordpress, prd_grupo, prd_subgrupo, prd_un_venda)
  values (1004, 1, 'Doce de Leite Cremoso 400 g', 14.00, 'Doce de leite cremoso, receita da fazenda.',
  'Doce de leite 400 g', 0.430, 0.400, 'S', 2, 2, 'UN');
insert into tb_produto (prd_id, prd_empresa, prd_descricao, prd_preco_venda, prd_observacao, prd_obs_resumida,
  prd_peso_bruto, prd_peso_liquido, prd_wordpress, prd_grupo, prd_subgrupo, prd_un_venda)
  values (1005, 1, 'Coador de Pano Nº 4', 6.75, 'Coador de pano de algodão, com cabo de madeira.',
  'Coador de pano', 0.080, 0.070, 'S', 3, 1, 'UN');
-- Not for the web: never sent to the store.
insert into tb_produto (prd_id, prd_empresa, prd_descricao, prd_preco_venda, prd_wordpress, prd_grupo, prd_subgrupo, prd_un_venda)
  values (1006, 1, 'Sacola Plástica', 0.10, 'N', 3, 1, 'UN');

insert into tb_produto_estoque (prde_produto, prde_empresa, prde_local, prde_estoque, prde_estoque_nf) values (1001, 1, 1, 40, 38);
insert into tb_produto_estoque (prde_produto, prde_empresa, prde_local, prde_estoque, prde_estoque_nf) values (1001, 1, 2, 12, 12);
insert into tb_produto_estoque (prde_produto, prde_empresa, prde_local, prde_estoque, prde_estoque_nf) values (1002, 1, 1, 24, 24);
insert into tb_produto_estoque (prde_produto, prde_empresa, prde_local, prde_estoque, prde_estoque_nf) values (1003, 1, 1, 100, 90);
insert into tb_produto_estoque (prde_produto, prde_empresa, prde_local, prde_estoque, prde_estoque_nf) values (1004, 1, 2, 15, 15);
insert into tb_produto_estoque (prde_produto, prde_empresa, prde_local, prde_estoque, prde_estoque_nf) values (1005, 1, 1, 7, 5);

insert into tb_natureza_operacao (nop_id, nop_descricao, nop_gera_financeiro) values (5102, 'Venda de mercadoria', 'S');
insert into tb_pessoa (pes_id, pes_rsocial_nome, pes_fantasia_apelido, pes_cliente, pes_tipo_pessoa, pes_status)
  values (1, 'Consumidor Final', 'Consumidor Final', 'S', 'C', 'A');
insert into tb_cliente (cli_pessoa, cli_empresa) values (1, 1);
insert into tb_sequencial (seq_tabela, seq_empresa, seq_sequencial) values ('TB_PESSOA', 1, 1);
insert into tb_pedido_venda_config (pvc_empresa, pvc_nat_op_pdv, pvc_consumidor_final) values (1, 5102, 1);
