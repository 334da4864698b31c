# One target carries the project's warning flags and Qt hardening definitions.
add_library(integrador_warnings INTERFACE)
target_compile_options(integrador_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(INTEGRADOR_WERROR)
  target_compile_options(integrador_warnings INTERFACE -Werror)
endif()
target_compile_definitions(integrador_warnings INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_KEYWORDS
  QT_USE_QSTRINGBUILDER)
