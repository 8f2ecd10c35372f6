// The services the document's mail command asks for: the send-mail wizard
// and the view's page export. The presentation settings sheet is installed
// with the slide show (SetPresentationSetup).
#pragma once

void InstallDocumentMail();
