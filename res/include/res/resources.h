#pragma once

// The resources both programs carry. A program installs them once at start, before its first
// window; tests install them in their set-up, and may switch the version block between programs.
namespace res {

enum class Program { Tovanel, Halvex };

// The string tables, the version block of the given program, the dialog templates and the
// application icon.
void InstallResources(Program program);

// Every dialog template of both programs.
void InstallDialogTemplates();

// The row-profile adjust window's two templates (174, 175), which neither program carries, so
// that neither shows that window; its tests install them.
void InstallRowProfileDialogs();

// The light-line adjust debug window's template (142) and icon (146), which neither program
// carries, so that neither shows that window; its tests install them.
void InstallAdjustDebugDialog();

// The English, Japanese and Chinese string tables. Which one the programs read is the
// registry's choice (the user's locale, or what a test sets); missing texts come from English.
void InstallStringTables();

// The version resource of the program's own module: its name as file description, internal
// name, product name and file name, one string table (language 0x0411, code page 0x03A4) and
// a translation table holding that single pair.
void InstallVersionBlock(Program program);

}  // namespace res
