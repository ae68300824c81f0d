# cmake -DINPUT=FILE -DOUTPUT=FILE -P EmbedPem.cmake
# Writes OUTPUT: the C++ string kEmbeddedPem holding the bytes of the PEM file INPUT, each as a hex escape
# (empty when INPUT is empty). A file without a certificate stops the build: every request of the
# executable would fail.
set(bytes "")
if(INPUT)
  file(READ "${INPUT}" text)
  if(NOT text MATCHES "-----BEGIN CERTIFICATE-----")
    message(FATAL_ERROR "${INPUT} holds no PEM certificate")
  endif()
  file(READ "${INPUT}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" bytes "${hex}")
endif()
file(WRITE "${OUTPUT}.tmp" "constexpr char kEmbeddedPem[] = \"${bytes}\";\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
