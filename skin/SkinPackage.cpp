#include "skin/SkinPackage.h"

// The zip is pulled in at assembly time; the build re-links this file whenever the zip changes.
// Hidden symbols keep the references direct inside the executable, with or without PIE.
asm(".pushsection .rodata.wizard_skin, \"a\", @progbits\n"
    ".balign 16\n"
    ".hidden wizard_skin_begin\n"
    ".type wizard_skin_begin, @object\n"
    "wizard_skin_begin:\n"
    ".incbin \"" WIZARD_SKIN_ZIP
    "\"\n"
    ".hidden wizard_skin_end\n"
    "wizard_skin_end:\n"
    ".size wizard_skin_begin, wizard_skin_end - wizard_skin_begin\n"
    ".popsection\n");

extern "C" const unsigned char wizard_skin_begin[];
extern "C" const unsigned char wizard_skin_end[];

std::span<const unsigned char> SkinPackage() {
  return {wizard_skin_begin, wizard_skin_end};
}
