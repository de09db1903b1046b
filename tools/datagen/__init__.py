# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
