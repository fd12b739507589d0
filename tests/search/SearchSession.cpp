#include "search/SearchSession.h"

namespace {

// Words that look like SQL, LIKE wildcards, accented and mixed-case names, a null, a column
// whose name holds a double quote, an active flag, and SEQ, which runs against ID.
const char* const testRows = R"sql(
CREATE TABLE TALIX_VEN.PESQUISA_TESTE (
  ID NUMBER(6) NOT NULL PRIMARY KEY,
  NOME VARCHAR2(60),
  CIDADE VARCHAR2(60),
  "COD""X" VARCHAR2(10),
  ATIVO NUMBER(1),
  SEQ NUMBER(6));
INSERT INTO TALIX_VEN.PESQUISA_TESTE (ID, NOME, CIDADE, "COD""X", ATIVO, SEQ) VALUES
  (1, 'ANA', 'Cuiabá', 'A1', 1, 80),
  (2, 'João', 'Goiânia', 'B2', 1, 70),
  (3, 'joão pequeno', 'Cuiabá', 'C3', 0, 60),
  (4, ''' OR 1=1 --', 'Sinop', 'D4', 1, 50),
  (5, '"; DROP TABLE X', 'Sinop', 'E5', 0, 40),
  (6, '100%', 'Sorriso', 'F6', 1, 30),
  (7, 'A_B', 'Sorriso', 'G7', 1, 20),
  (8, NULL, 'Sorriso', 'H8', 1, 10);
)sql";

} // namespace

SearchSession::SearchSession() {
    database.executeAdministrative(QString::fromUtf8(testRows));
    qputenv("TALIX_ROLE_PASSWORD", database.rolePassword().toUtf8());
    r208::session::ConnectionParameters parameters = database.parameters();
    parameters.defaultCompany.clear();
    scope_ = std::make_unique<r208::session::SessionScope>(parameters);
}
