#include "app/screens/settings/Acknowledgements.h"

namespace {

constexpr Acknowledgement kAcknowledgements[] = {
    {"Map data © OpenStreetMap contributors",
     "Available under the Open Database License: www.openstreetmap.org/copyright"},

    {"Speech by eSpeak NG © Jonathan Duddington, Reece H. Dunn and contributors",
     "Free software under the GNU General Public License, version 3 or later, without any warranty: "
     "www.gnu.org/licenses/gpl-3.0"},

    {"Qt © The Qt Company Ltd. and contributors\nNettle © Niels Möller and contributors",
     "Free software under the GNU Lesser General Public License, version 3, without any warranty: "
     "www.gnu.org/licenses/lgpl-3.0"},

    {"libsndfile © Erik de Castro Lopo and contributors\nlibsecret © Red Hat Inc., Collabora Ltd. and contributors",
     "Free software under the GNU Lesser General Public License, version 2.1 or later, without any warranty: "
     "www.gnu.org/licenses/lgpl-2.1"},

    {"Roboto and Material Icons © Google Inc.",
     "Licensed under the Apache License, Version 2.0, and distributed on an \"AS IS\" BASIS, WITHOUT WARRANTIES OR "
     "CONDITIONS OF ANY KIND, either express or implied: www.apache.org/licenses/LICENSE-2.0"},

    {"libcurl © Daniel Stenberg and contributors", "Used under the curl license: curl.se/docs/copyright.html"},

    {"Mesa © Brian Paul and contributors\nJSON for Modern C++ © Niels Lohmann\n"
     "pugixml © Arseny Kapoulkine",
     "Permission is hereby granted, free of charge, to any person obtaining a copy of this software and associated "
     "documentation files (the \"Software\"), to deal in the Software without restriction, including without "
     "limitation the rights to use, copy, modify, merge, publish, distribute, sublicense, and/or sell copies of the "
     "Software, and to permit persons to whom the Software is furnished to do so, subject to the following "
     "conditions:\n\nThe above copyright notice and this permission notice shall be included in all copies or "
     "substantial portions of the Software.\n\nTHE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, "
     "EXPRESS OR IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR "
     "PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES "
     "OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION "
     "WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE."},

    {"zlib © Jean-loup Gailly and Mark Adler\nMiniZip © Gilles Vollant\nSimple DirectMedia Layer © Sam Lantinga",
     "This software is provided 'as-is', without any express or implied warranty. In no event will the authors be "
     "held liable for any damages arising from the use of this software.\n\nPermission is granted to anyone to use "
     "this software for any purpose, including commercial applications, and to alter it and redistribute it freely, "
     "subject to the following restrictions:\n\n1. The origin of this software must not be misrepresented; you must "
     "not claim that you wrote the original software. If you use this software in a product, an acknowledgment in the "
     "product documentation would be appreciated but is not required.\n2. Altered source versions must be plainly "
     "marked as such, and must not be misrepresented as being the original software.\n3. This notice may not be "
     "removed or altered from any source distribution."},

    {"PCRE2 © University of Cambridge and Zoltan Herczeg\nGPSD © the GPSD project",
     "Used under their BSD licenses, and provided by the copyright holders and contributors \"as is\", without any "
     "express or implied warranty."},

    {"Boost © its authors\nlibosmium © Jochen Topf and contributors",
     "Used under the Boost Software License, Version 1.0: www.boost.org/LICENSE_1_0.txt"},

    {"SQLite", "Dedicated to the public domain by its authors."},
};

} // namespace

std::span<const Acknowledgement> acknowledgements() {
    return kAcknowledgements;
}
