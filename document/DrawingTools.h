// The drawing tools the tool factory makes: the program enters their makers once at start-up.
#pragma once

// Registers the maker of every drawing tool with the tool factory (RegisterTool).
void RegisterDrawingTools();
