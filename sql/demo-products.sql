-- Demo products: 250 varied rows, some hidden, some without stock.
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE I INTEGER = 1;
BEGIN
  WHILE (I <= 250) DO
  BEGIN
    INSERT INTO ACADPROD (CODIGO, GRUPO, COD_BARRA, REFERENCIA, UNIDADE, SALDO_ATU, PRECO_VEND,
                          PRECOVENDA_TELA, NOME, TIPO_PRODUTO, FLAG_OCULTAR, DATA_HOJE)
    VALUES (:I, MOD(:I, 12) + 1, '789' || LPAD(:I, 10, '0'), 'REF-' || :I,
            CASE MOD(:I, 4) WHEN 0 THEN 'KG' WHEN 1 THEN 'UN' WHEN 2 THEN 'PC' ELSE 'CX' END,
            CASE WHEN MOD(:I, 10) = 0 THEN 0 ELSE MOD(:I * 37, 50) + 0.5 END,
            MOD(:I * 13, 900) / 10.0 + 1.99, MOD(:I * 13, 900) / 10.0 + 1.99,
            'PRODUTO DE DEMONSTRAÇÃO ' || :I,
            CASE WHEN MOD(:I, 7) = 0 THEN 'S' ELSE 'P' END,
            CASE WHEN MOD(:I, 20) = 0 THEN 'S' ELSE 'N' END,
            CURRENT_TIMESTAMP);
    I = I + 1;
  END
END^
SET TERM ; ^
