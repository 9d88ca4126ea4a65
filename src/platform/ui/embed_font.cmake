# Turns the DejaVu Sans font files into a C++ source with byte arrays, at build time, so the
# game never looks a font up at run time. Called with -DOUT=<file> -DREGULAR=<ttf> -DBOLD=<ttf>.
function(km_embed_bytes path var out_text)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" n)
  math(EXPR bytes "${n} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
  string(REGEX REPLACE "((0x..,){32})" "\\1\n" body "${body}")
  set(${out_text} "alignas(4) const unsigned char ${var}[${bytes}] = {\n${body}\n};\nconst unsigned ${var}Size = ${bytes};\n" PARENT_SCOPE)
endfunction()

km_embed_bytes("${REGULAR}" kDejaVuSans regular)
km_embed_bytes("${BOLD}" kDejaVuSansBold bold)
file(WRITE "${OUT}.tmp" "// Generated at build time from the fonts-dejavu-core package; not kept in the repository.\nnamespace engine::ui_fonts {\nextern const unsigned char kDejaVuSans[];\nextern const unsigned kDejaVuSansSize;\nextern const unsigned char kDejaVuSansBold[];\nextern const unsigned kDejaVuSansBoldSize;\n${regular}${bold}}\n")
file(RENAME "${OUT}.tmp" "${OUT}")
